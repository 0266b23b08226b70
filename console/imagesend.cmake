# Image send: the raw image bytes after the graphic modules' image commands.
target_sources(console PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/imagedata.cpp ${CMAKE_CURRENT_LIST_DIR}/imagedata.h
    ${CMAKE_CURRENT_LIST_DIR}/sendimagethread.cpp ${CMAKE_CURRENT_LIST_DIR}/sendimagethread.h
    ${CMAKE_CURRENT_LIST_DIR}/mainwindow_imagesend.cpp
)
