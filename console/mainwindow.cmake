# The window: connection, identification, command composition, reply routing and dialog hub.
target_sources(console PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/commandlist.cpp ${CMAKE_CURRENT_LIST_DIR}/commandlist.h
    ${CMAKE_CURRENT_LIST_DIR}/consoleoptions.cpp ${CMAKE_CURRENT_LIST_DIR}/consoleoptions.h
    ${CMAKE_CURRENT_LIST_DIR}/mainwindow.cpp ${CMAKE_CURRENT_LIST_DIR}/mainwindow.h
    ${CMAKE_CURRENT_LIST_DIR}/modulefunctions.cpp ${CMAKE_CURRENT_LIST_DIR}/modulefunctions.h
    ${CMAKE_SOURCE_DIR}/forms/mainwindow.ui
    ${CMAKE_SOURCE_DIR}/resources/quillon.qrc
)
