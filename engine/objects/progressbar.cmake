# Progress bar object: engine functions, object class and property table.
target_sources(engineobjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gfxprogressbar.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxprogressbar.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_progressbar.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_progressbar.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_progressbar.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_progressbar.h
)
