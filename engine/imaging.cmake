# Picture loading (with the built-in boot logo, drawn by resources/draw_engine_images.py),
# rectangle fills and picture compositing over object buffers.
target_sources(engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gfximaging.cpp ${CMAKE_CURRENT_LIST_DIR}/gfximaging.h
    ${CMAKE_SOURCE_DIR}/resources/engineimages.qrc
)
target_link_libraries(engine PUBLIC Qt6::Gui)
