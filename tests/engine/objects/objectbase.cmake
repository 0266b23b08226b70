hv_add_qtest(tst_graphicsitem SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_graphicsitem.cpp
             LIBS engineobjects enginetestsupport)
hv_add_qtest(tst_propertytable SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_propertytable.cpp
             ${CMAKE_CURRENT_LIST_DIR}/probeobject.h LIBS engineobjects)
