# The AVI header reader over valid, corrupt and random headers.
hv_add_qtest(tst_avireader SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_avireader.cpp ${CMAKE_CURRENT_LIST_DIR}/avibuilder.h
             LIBS engine)
