target_sources(simsupport PRIVATE simrawblocks.cpp simrawblocks.h)
hv_add_qtest(tst_simrawblocks SOURCES tst_simrawblocks.cpp LIBS link)
