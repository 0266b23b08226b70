# The command-set generator and the object create commands, byte for byte.
hv_add_qtest(tst_commandset SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_commandset.cpp LIBS designer)
