# Module paths on drives a: and b: over two host folders.
target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/gfxfile.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxfile.h)
target_link_libraries(engine PUBLIC localfile)
