# The command-set frame with its packet log window, and the output and upload-confirm dialogs.
target_sources(designer PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/commandsetcreationframe.cpp ${CMAKE_CURRENT_LIST_DIR}/commandsetcreationframe.h
    ${CMAKE_CURRENT_LIST_DIR}/packetlogdialog.cpp ${CMAKE_CURRENT_LIST_DIR}/packetlogdialog.h
    ${CMAKE_CURRENT_LIST_DIR}/commandsoutputdialog.cpp ${CMAKE_CURRENT_LIST_DIR}/commandsoutputdialog.h
    ${CMAKE_CURRENT_LIST_DIR}/uploadconfirmdialog.cpp ${CMAKE_CURRENT_LIST_DIR}/uploadconfirmdialog.h
    ${CMAKE_CURRENT_LIST_DIR}/datafiles.cpp ${CMAKE_CURRENT_LIST_DIR}/datafiles.h
    ${CMAKE_SOURCE_DIR}/forms/commandsetcreationframe.ui
    ${CMAKE_SOURCE_DIR}/forms/packetlogdialog.ui
    ${CMAKE_SOURCE_DIR}/forms/commandsoutputdialog.ui
)
