# flashwright: firmware updater (image file, bootloader transfer, port list, window).
target_sources(serialtools PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/flashwright/firmwareimage.cpp ${CMAKE_CURRENT_LIST_DIR}/flashwright/firmwareimage.h
    ${CMAKE_CURRENT_LIST_DIR}/flashwright/bootloaderblocks.cpp ${CMAKE_CURRENT_LIST_DIR}/flashwright/bootloaderblocks.h
    ${CMAKE_CURRENT_LIST_DIR}/flashwright/bootloadercodes.h
    ${CMAKE_CURRENT_LIST_DIR}/flashwright/firmwaretransferthread.cpp ${CMAKE_CURRENT_LIST_DIR}/flashwright/firmwaretransferthread.h
    ${CMAKE_CURRENT_LIST_DIR}/flashwright/portslistwidget.cpp ${CMAKE_CURRENT_LIST_DIR}/flashwright/portslistwidget.h
    ${CMAKE_CURRENT_LIST_DIR}/flashwright/mainwindow.cpp ${CMAKE_CURRENT_LIST_DIR}/flashwright/mainwindow.h
    ${CMAKE_SOURCE_DIR}/forms/flashwright_mainwindow.ui
)

add_executable(flashwright ${CMAKE_CURRENT_LIST_DIR}/flashwright/main.cpp)
target_link_libraries(flashwright PRIVATE serialtools)
