# The stream tab, from its bytes and echo to the window on a pty.
hv_add_qtest(tst_streamtab SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_streamtab.cpp LIBS console)
