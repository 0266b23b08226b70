hv_add_qtest(tst_commandsetframe SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_commandsetframe.cpp LIBS designer)
