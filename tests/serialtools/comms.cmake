hv_add_qtest(tst_serialcoms SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_serialcoms.cpp ${CMAKE_CURRENT_LIST_DIR}/stalledpeer.h
             LIBS serialtools)
hv_add_qtest(tst_packetcoms SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_packetcoms.cpp LIBS serialtools)
