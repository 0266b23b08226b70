# File upload and download dialogs, registered with the window.
target_sources(console PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/filetransferfunctions.cpp ${CMAKE_CURRENT_LIST_DIR}/filetransferfunctions.h
)
