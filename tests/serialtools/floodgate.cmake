hv_add_qtest(tst_surgetestworker SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_surgetestworker.cpp ${CMAKE_CURRENT_LIST_DIR}/moduledisplay.h
             LIBS serialtools TIMEOUT 240)
hv_add_qtest(tst_floodgatewindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_floodgatewindow.cpp ${CMAKE_CURRENT_LIST_DIR}/moduledisplay.h
             LIBS serialtools TIMEOUT 240)
