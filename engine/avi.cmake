# The AVI header reader of the video object.
target_sources(engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gfxavi.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxavi.h
)
