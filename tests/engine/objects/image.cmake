hv_add_qtest(tst_image SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_image.cpp ${CMAKE_CURRENT_LIST_DIR}/objecttests.h
             LIBS engineobjects enginetestsupport)
