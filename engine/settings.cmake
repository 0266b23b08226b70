# The engine's key and value settings store.
target_sources(engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gfxini.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxini.h
)
