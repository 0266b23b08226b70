hv_add_qtest(tst_styledefaults SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_styledefaults.cpp
             LIBS engineobjects enginetestsupport)
