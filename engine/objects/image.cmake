# Image object: engine functions, object class and property table.
target_sources(engineobjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gfximage.cpp ${CMAKE_CURRENT_LIST_DIR}/gfximage.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_image.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_image.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_image.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_image.h
)
