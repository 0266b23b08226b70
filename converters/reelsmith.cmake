# reelsmith: video encoder for the graphic LCD module's video file.
set(reelsmith_form ${CMAKE_SOURCE_DIR}/forms/reelsmith_mainwindow.ui)
# The form's connections stay name-based, so its slots resolve on the namespaced window class.
set_property(SOURCE ${reelsmith_form} PROPERTY AUTOUIC_OPTIONS --connections string)
target_sources(converters PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/reelsmith/hvmfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reelsmith/hvmfile.h
    ${CMAKE_CURRENT_LIST_DIR}/reelsmith/framegeometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reelsmith/framegeometry.h
    ${CMAKE_CURRENT_LIST_DIR}/reelsmith/framesource.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reelsmith/framesource.h
    ${CMAKE_CURRENT_LIST_DIR}/reelsmith/mainwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reelsmith/mainwindow.h
    ${reelsmith_form})

add_executable(reelsmith ${CMAKE_CURRENT_LIST_DIR}/reelsmith/main.cpp)
target_link_libraries(reelsmith PRIVATE converters)
# The per-pixel loops of the frame path are worth the vectoriser.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/reelsmith/framegeometry.cpp ${CMAKE_CURRENT_LIST_DIR}/reelsmith/hvmfile.cpp
    TARGET_DIRECTORY converters PROPERTIES COMPILE_OPTIONS -O3)
