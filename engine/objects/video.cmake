# Video object: engine functions, object class and property table.
target_sources(engineobjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gfxvideo.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxvideo.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_video.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobject_video.h
    ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_video.cpp ${CMAKE_CURRENT_LIST_DIR}/hvgfxobjecttable_video.h
)
