# The scene and view: selection, dragging, the Delete key, simulated touches, painting.
hv_add_qtest(tst_scene SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_scene.cpp LIBS designer)
