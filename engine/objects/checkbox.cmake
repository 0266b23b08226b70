# Checkbox object: engine functions, object class and property table.
target_sources(engineobjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gfxcheckbox.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxcheckbox.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_checkbox.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_checkbox.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_checkbox.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_checkbox.h
)
