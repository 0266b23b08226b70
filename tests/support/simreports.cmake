target_sources(simsupport PRIVATE simreports.cpp simreports.h)
hv_add_qtest(tst_simreports SOURCES tst_simreports.cpp LIBS link)
