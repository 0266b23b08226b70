hv_add_qtest(tst_designerdialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_designerdialogs.cpp LIBS designer)
