# The designed screen: scene, view, the object collection with its list model, and the object
# types the collection creates.
target_link_libraries(designer PUBLIC engineobjects)
target_sources(designer PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/hvgraphicsscene.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgraphicsscene.h
    ${CMAKE_CURRENT_LIST_DIR}/hvscreenview.cpp ${CMAKE_CURRENT_LIST_DIR}/hvscreenview.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjects.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjects.h
    ${CMAKE_CURRENT_LIST_DIR}/hvobjectlistmodel.cpp ${CMAKE_CURRENT_LIST_DIR}/hvobjectlistmodel.h
    ${CMAKE_CURRENT_LIST_DIR}/designobjects.cpp ${CMAKE_CURRENT_LIST_DIR}/designobjects.h
)
