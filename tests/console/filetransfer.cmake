# File download and upload through the window against the simulated module's file store.
hv_add_qtest(tst_filetransfer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_filetransfer.cpp LIBS console TIMEOUT 300)
