hv_add_qtest(tst_button SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_button.cpp LIBS engineobjects enginetestsupport)
