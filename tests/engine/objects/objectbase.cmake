hv_add_qtest(tst_graphicsitem SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_graphicsitem.cpp
             LIBS engineobjects enginetestsupport)
