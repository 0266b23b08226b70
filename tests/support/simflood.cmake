target_sources(simsupport PRIVATE simflood.cpp simflood.h)
hv_add_qtest(tst_simflood SOURCES tst_simflood.cpp LIBS link)
