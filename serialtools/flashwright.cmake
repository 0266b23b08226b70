# flashwright: firmware updater (image file, bootloader transfer, port list, window).
target_sources(serialtools PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/firmwareimage.cpp ${CMAKE_CURRENT_LIST_DIR}/firmwareimage.h
    ${CMAKE_CURRENT_LIST_DIR}/bootloaderblocks.cpp ${CMAKE_CURRENT_LIST_DIR}/bootloaderblocks.h
    ${CMAKE_CURRENT_LIST_DIR}/bootloadercodes.h
    ${CMAKE_CURRENT_LIST_DIR}/firmwaretransferthread.cpp ${CMAKE_CURRENT_LIST_DIR}/firmwaretransferthread.h
    ${CMAKE_CURRENT_LIST_DIR}/portslistwidget.cpp ${CMAKE_CURRENT_LIST_DIR}/portslistwidget.h
    ${CMAKE_CURRENT_LIST_DIR}/flashwrightmainwindow.cpp ${CMAKE_CURRENT_LIST_DIR}/flashwrightmainwindow.h
    ${CMAKE_SOURCE_DIR}/forms/flashwright_mainwindow.ui
)

add_executable(flashwright ${CMAKE_CURRENT_LIST_DIR}/flashwright_main.cpp)
target_link_libraries(flashwright PRIVATE serialtools)
