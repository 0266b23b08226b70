# The data-location form, the font picker and the About dialog, with the program's resources.
target_sources(designer PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/datalocationform.cpp ${CMAKE_CURRENT_LIST_DIR}/datalocationform.h
    ${CMAKE_CURRENT_LIST_DIR}/fontpickerdialog.cpp ${CMAKE_CURRENT_LIST_DIR}/fontpickerdialog.h
    ${CMAKE_CURRENT_LIST_DIR}/aboutdialog.cpp ${CMAKE_CURRENT_LIST_DIR}/aboutdialog.h
    ${CMAKE_SOURCE_DIR}/forms/datalocationform.ui
    ${CMAKE_SOURCE_DIR}/forms/aboutdialog.ui
    ${CMAKE_SOURCE_DIR}/resources/scenewright.qrc
)
