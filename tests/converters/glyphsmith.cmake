hv_add_qtest(tst_glyphfont SOURCES glyphsmith/tst_glyphfont.cpp glyphsmith/fonts.h LIBS converters)
target_include_directories(tst_glyphfont PRIVATE ${CMAKE_CURRENT_LIST_DIR}/glyphsmith)
