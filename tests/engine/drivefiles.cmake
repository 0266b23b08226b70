hv_add_qtest(tst_drivefiles SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_drivefiles.cpp LIBS engine)
