hv_add_qtest(tst_numedit SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_numedit.cpp ${CMAKE_CURRENT_LIST_DIR}/objecttests.h
             LIBS engineobjects enginetestsupport)
