# The IO dialog with its pin tables and ADC monitor, the live display dialog and the automatic
# fan control dialog.
target_sources(dialogs PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gpiopintables.cpp ${CMAKE_CURRENT_LIST_DIR}/gpiopintables.h
    ${CMAKE_CURRENT_LIST_DIR}/gpiopackets.cpp ${CMAKE_CURRENT_LIST_DIR}/gpiopackets.h
    ${CMAKE_CURRENT_LIST_DIR}/gpioscan.cpp ${CMAKE_CURRENT_LIST_DIR}/gpioscan.h
    ${CMAKE_CURRENT_LIST_DIR}/adcscan.cpp ${CMAKE_CURRENT_LIST_DIR}/adcscan.h
    ${CMAKE_CURRENT_LIST_DIR}/adcplot.cpp ${CMAKE_CURRENT_LIST_DIR}/adcplot.h
    ${CMAKE_CURRENT_LIST_DIR}/io761dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/io761dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/livedisplaypackets.cpp ${CMAKE_CURRENT_LIST_DIR}/livedisplaypackets.h
    ${CMAKE_CURRENT_LIST_DIR}/livedisplaydialog.cpp ${CMAKE_CURRENT_LIST_DIR}/livedisplaydialog.h
    ${CMAKE_CURRENT_LIST_DIR}/afcpackets.cpp ${CMAKE_CURRENT_LIST_DIR}/afcpackets.h
    ${CMAKE_CURRENT_LIST_DIR}/afcdialog.cpp ${CMAKE_CURRENT_LIST_DIR}/afcdialog.h
    ${CMAKE_SOURCE_DIR}/forms/io761dialog.ui
    ${CMAKE_SOURCE_DIR}/forms/livedisplaydialog.ui
    ${CMAKE_SOURCE_DIR}/forms/afcdialog.ui
)
target_link_libraries(dialogs PUBLIC QCustomPlotQt6::QCustomPlotQt6)
