hv_add_qtest(tst_slider SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_slider.cpp ${CMAKE_CURRENT_LIST_DIR}/objecttests.h
             LIBS engineobjects enginetestsupport)
