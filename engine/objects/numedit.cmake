# Number edit object: engine functions, object class and property table.
target_sources(engineobjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gfxnumedit.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxnumedit.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_numedit.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_numedit.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_numedit.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_numedit.h
)
