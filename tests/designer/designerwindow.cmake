hv_add_qtest(tst_designerwindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_designerwindow.cpp LIBS designer)
