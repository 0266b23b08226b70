# Sketch surface: type part, object class and property table.
target_sources(engineobjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gfxsketch.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_sketch.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_sketch.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_sketch.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_sketch.h
)
