hv_add_qtest(tst_fontpicker SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_fontpicker.cpp LIBS designer)
