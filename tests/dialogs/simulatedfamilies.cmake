# The standalone simulated module played as each model family, with quillon's window on it.
hv_add_qtest(tst_simulatedfamilies SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_simulatedfamilies.cpp LIBS console)
add_dependencies(tst_simulatedfamilies hvsim)
target_compile_definitions(tst_simulatedfamilies PRIVATE HVSIM_PATH="$<TARGET_FILE:hvsim>")
