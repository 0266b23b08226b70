# Image send, from the bytes prepared to the window on a pty.
hv_add_qtest(tst_imagesend SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_imagesend.cpp LIBS console)
