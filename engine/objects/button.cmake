# Button object: engine functions, object class and property table.
target_sources(engineobjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gfxbutton.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxbutton.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_button.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_button.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_button.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_button.h
)
