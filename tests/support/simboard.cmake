target_sources(simsupport PRIVATE simboard.cpp simboard.h)
hv_add_qtest(tst_simboard SOURCES tst_simboard.cpp LIBS link)
