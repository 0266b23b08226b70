hv_add_qtest(tst_propertydelegate SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_propertydelegate.cpp
             ${CMAKE_CURRENT_LIST_DIR}/probeobject.h LIBS engineobjects)
hv_add_qtest(tst_filepickers SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_filepickers.cpp LIBS engineobjects)
