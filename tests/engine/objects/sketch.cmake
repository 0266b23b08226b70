hv_add_qtest(tst_sketch SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sketch.cpp ${CMAKE_CURRENT_LIST_DIR}/objectpixels.h
             LIBS engineobjects enginetestsupport)
