# The object base class with its scene item, the body of the sized drawn types and the shared
# property table model.
target_sources(engineobjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/colour565.cpp ${CMAKE_CURRENT_LIST_DIR}/colour565.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgraphicsitem.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgraphicsitem.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject.h
    ${CMAKE_CURRENT_LIST_DIR}/propertyrow.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxsizedobject.h
)
