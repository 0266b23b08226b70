# The transfer benchmark drives the simulated bootloader that the tests build.
if(TARGET flashwrightsim)
    hv_add_bench(bench_flashwright SOURCES ${CMAKE_CURRENT_LIST_DIR}/flashwright/bench_flashwright.cpp
                 LIBS serialtools flashwrightsim)
endif()
