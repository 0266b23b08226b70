hv_add_qtest(tst_imaging SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_imaging.cpp LIBS enginetestsupport)
