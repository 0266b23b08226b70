# flashwright: firmware updater (image file, bootloader transfer, port list, window).
target_sources(serialtools PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/firmwareimage.cpp ${CMAKE_CURRENT_LIST_DIR}/firmwareimage.h
    ${CMAKE_CURRENT_LIST_DIR}/bootloaderblocks.cpp ${CMAKE_CURRENT_LIST_DIR}/bootloaderblocks.h
    ${CMAKE_CURRENT_LIST_DIR}/bootloadercodes.h
    ${CMAKE_CURRENT_LIST_DIR}/portslistwidget.cpp ${CMAKE_CURRENT_LIST_DIR}/portslistwidget.h
)
