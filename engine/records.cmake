# Object record, style block, status codes and the drawing primitives.
target_sources(engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gfxobject.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxobject.h
    ${CMAKE_CURRENT_LIST_DIR}/gfxprimitives.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxprimitives.h
)
