hv_add_bench(bench_adcplot SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_adcplot.cpp LIBS dialogs)
