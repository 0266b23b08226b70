# TrueType text object: engine render, object class and property table.
target_sources(engineobjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gfxttftext.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxttftext.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_ttf.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_ttf.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_ttf.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_ttf.h
)
