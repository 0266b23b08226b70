# Pixel buffers of the drawn object types, shared by their object classes.
target_sources(engineobjects PRIVATE ${CMAKE_CURRENT_LIST_DIR}/objectbuffer.cpp ${CMAKE_CURRENT_LIST_DIR}/objectbuffer.h)
