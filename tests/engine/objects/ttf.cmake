hv_add_qtest(tst_ttf SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ttf.cpp ${CMAKE_CURRENT_LIST_DIR}/objecttests.h
             LIBS engineobjects enginetestsupport)
