# The object collection, its objects list and the simulation on clones.
hv_add_qtest(tst_objectcollection SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_objectcollection.cpp LIBS designer enginetestsupport)
