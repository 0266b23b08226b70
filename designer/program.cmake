# The designer's window and the scenewright program.
target_sources(designer PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/mainwindow.cpp ${CMAKE_CURRENT_LIST_DIR}/mainwindow.h
    ${CMAKE_SOURCE_DIR}/forms/scenewright_mainwindow.ui
)

add_executable(scenewright ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(scenewright PRIVATE designer)
