hv_add_qtest(tst_glyphfont SOURCES glyphsmith/tst_glyphfont.cpp glyphsmith/fonts.h LIBS converters)
target_include_directories(tst_glyphfont PRIVATE ${CMAKE_CURRENT_LIST_DIR}/glyphsmith)
hv_add_qtest(tst_glyphwindow SOURCES glyphsmith/tst_glyphwindow.cpp glyphsmith/fonts.h modalanswer.h LIBS converters)
target_include_directories(tst_glyphwindow PRIVATE ${CMAKE_CURRENT_LIST_DIR}/glyphsmith ${CMAKE_CURRENT_LIST_DIR})
