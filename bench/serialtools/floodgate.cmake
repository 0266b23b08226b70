hv_add_bench(bench_floodgate SOURCES ${CMAKE_CURRENT_LIST_DIR}/floodgate/bench_floodgate.cpp LIBS serialtools simsupport)
