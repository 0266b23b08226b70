hv_add_bench(bench_upload SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_upload.cpp LIBS designer simsupport)
