# Feature dialogs I: the keypad, display, temperature, fan and 1-Wire device dialogs, their
# worker threads and the packet logic under them.
set(featureDialogsOneForms
    ${CMAKE_SOURCE_DIR}/forms/keypad761dialog.ui
    ${CMAKE_SOURCE_DIR}/forms/keypad741dialog.ui
    ${CMAKE_SOURCE_DIR}/forms/display761dialog.ui
    ${CMAKE_SOURCE_DIR}/forms/display741dialog.ui
    ${CMAKE_SOURCE_DIR}/forms/temperature761dialog.ui
    ${CMAKE_SOURCE_DIR}/forms/fan761dialog.ui
    ${CMAKE_SOURCE_DIR}/forms/dow761dialog.ui
)
# The forms connect by signature, as the console's do.
set_source_files_properties(${featureDialogsOneForms} PROPERTIES AUTOUIC_OPTIONS "--connections;string")
target_sources(dialogs PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/modulefamily.h
    ${CMAKE_CURRENT_LIST_DIR}/threadeddialog.cpp ${CMAKE_CURRENT_LIST_DIR}/threadeddialog.h
    ${CMAKE_CURRENT_LIST_DIR}/keypadbutton.cpp ${CMAKE_CURRENT_LIST_DIR}/keypadbutton.h
    ${CMAKE_CURRENT_LIST_DIR}/keypaddialog.cpp ${CMAKE_CURRENT_LIST_DIR}/keypaddialog.h
    ${CMAKE_CURRENT_LIST_DIR}/keypad761dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/keypad761dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/keypad741dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/keypad741dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/displaypackets.cpp ${CMAKE_CURRENT_LIST_DIR}/displaypackets.h
    ${CMAKE_CURRENT_LIST_DIR}/display761dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/display761dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/display741dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/display741dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/onewire.cpp ${CMAKE_CURRENT_LIST_DIR}/onewire.h
    ${CMAKE_CURRENT_LIST_DIR}/onewirescan.cpp ${CMAKE_CURRENT_LIST_DIR}/onewirescan.h
    ${CMAKE_CURRENT_LIST_DIR}/sensortable.cpp ${CMAKE_CURRENT_LIST_DIR}/sensortable.h
    ${CMAKE_CURRENT_LIST_DIR}/temppollthread.cpp ${CMAKE_CURRENT_LIST_DIR}/temppollthread.h
    ${CMAKE_CURRENT_LIST_DIR}/temperature761dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/temperature761dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/dow761dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/dow761dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/fanpackets.cpp ${CMAKE_CURRENT_LIST_DIR}/fanpackets.h
    ${CMAKE_CURRENT_LIST_DIR}/fan761poll.cpp ${CMAKE_CURRENT_LIST_DIR}/fan761poll.h
    ${CMAKE_CURRENT_LIST_DIR}/fan761dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/fan761dialog.h
    ${featureDialogsOneForms}
)
