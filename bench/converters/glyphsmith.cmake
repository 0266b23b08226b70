hv_add_bench(bench_glyphsmith SOURCES ${CMAKE_CURRENT_LIST_DIR}/glyphsmith/bench_glyphsmith.cpp LIBS converters)
