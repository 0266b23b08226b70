# Font slots and TrueType text. The built-in font of slot 0 comes from Debian's
# fonts-jetbrains-mono at build time; the resource list that names it is generated into the
# build folder.
set(HV_BUILTIN_FONT /usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Medium.ttf
    CACHE FILEPATH "TrueType font built into the screen engine's font slot 0")
if(NOT EXISTS ${HV_BUILTIN_FONT})
    message(FATAL_ERROR "Built-in font ${HV_BUILTIN_FONT} not found (Debian package fonts-jetbrains-mono)")
endif()
configure_file(${CMAKE_SOURCE_DIR}/resources/builtinfont.qrc.in
               ${CMAKE_CURRENT_BINARY_DIR}/builtinfont.qrc @ONLY)

target_sources(engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gfxttf.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxttf.h
    ${CMAKE_CURRENT_LIST_DIR}/stbtruetype.cpp
    ${CMAKE_CURRENT_BINARY_DIR}/builtinfont.qrc
)
