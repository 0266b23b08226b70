hv_add_bench(bench_hvmencode SOURCES ${CMAKE_CURRENT_LIST_DIR}/reelsmith/bench_hvmencode.cpp LIBS converters)
hv_add_bench(bench_extremeframes SOURCES ${CMAKE_CURRENT_LIST_DIR}/reelsmith/bench_extremeframes.cpp LIBS converters)
