# The value field width shared by sliders and progress bars.
target_sources(engineobjects PRIVATE ${CMAKE_CURRENT_LIST_DIR}/gfxvaluetext.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxvaluetext.h)
