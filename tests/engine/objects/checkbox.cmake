hv_add_qtest(tst_checkbox SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_checkbox.cpp ${CMAKE_CURRENT_LIST_DIR}/objecttests.h
             LIBS engineobjects enginetestsupport)
