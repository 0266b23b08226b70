# glyphsmith: renders a desktop font into the module's bitmap font file and edits its glyphs.
target_sources(converters PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/glyphsmith/fontfile.cpp ${CMAKE_CURRENT_LIST_DIR}/glyphsmith/fontfile.h
    ${CMAKE_CURRENT_LIST_DIR}/glyphsmith/glyphrender.cpp ${CMAKE_CURRENT_LIST_DIR}/glyphsmith/glyphrender.h
    ${CMAKE_CURRENT_LIST_DIR}/glyphsmith/fontio.cpp ${CMAKE_CURRENT_LIST_DIR}/glyphsmith/fontio.h
    ${CMAKE_CURRENT_LIST_DIR}/glyphsmith/charbox.cpp ${CMAKE_CURRENT_LIST_DIR}/glyphsmith/charbox.h
    ${CMAKE_CURRENT_LIST_DIR}/glyphsmith/tablecell.cpp ${CMAKE_CURRENT_LIST_DIR}/glyphsmith/tablecell.h
    ${CMAKE_CURRENT_LIST_DIR}/glyphsmith/mainwindow.cpp ${CMAKE_CURRENT_LIST_DIR}/glyphsmith/mainwindow.h
    ${CMAKE_SOURCE_DIR}/forms/glyphsmith_mainwindow.ui
)

add_executable(glyphsmith ${CMAKE_CURRENT_LIST_DIR}/glyphsmith/main.cpp)
target_link_libraries(glyphsmith PRIVATE converters)
