target_sources(simsupport PRIVATE simfilestore.cpp simfilestore.h)
hv_add_qtest(tst_simfilestore SOURCES tst_simfilestore.cpp LIBS link)
