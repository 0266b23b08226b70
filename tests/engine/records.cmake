hv_add_qtest(tst_gfxobject SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_gfxobject.cpp LIBS engine)
hv_add_qtest(tst_primitives SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_primitives.cpp LIBS enginetestsupport)
