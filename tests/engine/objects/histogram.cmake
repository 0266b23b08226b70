hv_add_qtest(tst_histogram SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_histogram.cpp LIBS engineobjects enginetestsupport)
