# Histogram object: engine functions, object class and property table.
target_sources(engineobjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gfxhistogram.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxhistogram.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_histogram.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_histogram.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_histogram.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_histogram.h
)
