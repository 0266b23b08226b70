# Reading and replacing files that a user or a folder listing names: a library of its own on Qt
# Core alone, so that the engine, which has no serial side, uses it too.
add_library(localfile STATIC ${CMAKE_CURRENT_LIST_DIR}/localfile.cpp ${CMAKE_CURRENT_LIST_DIR}/localfile.h
    ${CMAKE_CURRENT_LIST_DIR}/replacementfile.cpp ${CMAKE_CURRENT_LIST_DIR}/replacementfile.h)
target_include_directories(localfile PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(localfile PUBLIC Qt6::Core)
target_link_libraries(link PUBLIC localfile)
