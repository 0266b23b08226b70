hv_add_qtest(tst_surgetestworker SOURCES ${CMAKE_CURRENT_LIST_DIR}/floodgate/tst_surgetestworker.cpp
             ${CMAKE_CURRENT_LIST_DIR}/floodgate/moduledisplay.h LIBS serialtools TIMEOUT 240)
hv_add_qtest(tst_floodgatewindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/floodgate/tst_floodgatewindow.cpp
             ${CMAKE_CURRENT_LIST_DIR}/floodgate/moduledisplay.h LIBS serialtools TIMEOUT 240)
target_include_directories(tst_surgetestworker PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_include_directories(tst_floodgatewindow PRIVATE ${CMAKE_CURRENT_LIST_DIR})
