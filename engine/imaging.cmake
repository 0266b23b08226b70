# Rectangle fills and picture compositing over object buffers.
target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/gfximaging.cpp ${CMAKE_CURRENT_LIST_DIR}/gfximaging.h)
