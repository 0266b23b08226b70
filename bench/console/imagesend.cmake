hv_add_bench(bench_imagesend SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_imagesend.cpp LIBS console simsupport)
