# The property table over the default style that new objects copy.
target_sources(engineobjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_styledefaults.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_styledefaults.h
)
