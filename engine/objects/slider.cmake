# Slider object: engine functions, object class and property table.
target_sources(engineobjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gfxslider.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxslider.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_slider.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_slider.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_slider.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_slider.h
)
