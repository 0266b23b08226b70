# The framed background shared by the object renderers.
target_sources(engineobjects PRIVATE ${CMAKE_CURRENT_LIST_DIR}/gfxobjectframe.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxobjectframe.h)
