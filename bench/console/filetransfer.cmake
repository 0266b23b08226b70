hv_add_bench(bench_filetransfer SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_filetransfer.cpp LIBS console simsupport)
