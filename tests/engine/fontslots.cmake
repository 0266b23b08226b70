hv_add_qtest(tst_fontslots SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_fontslots.cpp LIBS enginetestsupport)
