# The stream tab: the 16x2 and 20x4 character modules on a port of their own.
target_sources(console PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/streamprotocol.cpp ${CMAKE_CURRENT_LIST_DIR}/streamprotocol.h
    ${CMAKE_CURRENT_LIST_DIR}/mainwindow_streamtab.cpp
)
