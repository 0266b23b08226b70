# The object record, drawing primitives, drive files and font slots over the TrueType rasteriser.
target_sources(engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gfxobject.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxobject.h
    ${CMAKE_CURRENT_LIST_DIR}/gfxprimitives.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxprimitives.h
    ${CMAKE_CURRENT_LIST_DIR}/gfxfile.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxfile.h
    ${CMAKE_CURRENT_LIST_DIR}/gfxttf.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxttf.h
    ${CMAKE_CURRENT_LIST_DIR}/stbtruetype.cpp
)
