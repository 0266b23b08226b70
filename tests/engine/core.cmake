# The object record, drawing primitives, drive files and font slots.
hv_add_qtest(tst_gfxobject SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_gfxobject.cpp LIBS engine)
hv_add_qtest(tst_primitives SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_primitives.cpp LIBS enginetestsupport)
hv_add_qtest(tst_drivefiles SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_drivefiles.cpp LIBS engine)
hv_add_qtest(tst_fontslots SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_fontslots.cpp LIBS enginetestsupport)
