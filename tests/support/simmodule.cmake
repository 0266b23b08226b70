target_sources(simsupport PRIVATE simframe.h)
hv_add_qtest(tst_simmodule SOURCES tst_simmodule.cpp LIBS link)
add_dependencies(tst_simmodule hvsim)
target_compile_definitions(tst_simmodule PRIVATE HVSIM_PATH="$<TARGET_FILE:hvsim>")
