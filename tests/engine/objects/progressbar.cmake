hv_add_qtest(tst_progressbar SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_progressbar.cpp LIBS engineobjects enginetestsupport)
