hv_add_qtest(tst_video SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_video.cpp ${CMAKE_CURRENT_LIST_DIR}/objecttests.h
             LIBS engineobjects enginetestsupport)
