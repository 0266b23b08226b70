hv_add_bench(bench_floodgate SOURCES ${CMAKE_CURRENT_LIST_DIR}/floodgate/bench_floodgate.cpp LIBS serialtools simsupport)
hv_add_bench(bench_floodgatewindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/floodgate/bench_floodgatewindow.cpp
             LIBS serialtools simsupport)
