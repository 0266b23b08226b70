# The property editor delegate and the image and video file pickers it opens.
target_sources(engineobjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gfxobjectspecialproperties.cpp ${CMAKE_CURRENT_LIST_DIR}/gfxobjectspecialproperties.h
    ${CMAKE_CURRENT_LIST_DIR}/filepickerdialog.cpp ${CMAKE_CURRENT_LIST_DIR}/filepickerdialog.h
    ${CMAKE_CURRENT_LIST_DIR}/imagefilepickerdialog.cpp ${CMAKE_CURRENT_LIST_DIR}/imagefilepickerdialog.h
    ${CMAKE_CURRENT_LIST_DIR}/videofilepickerdialog.cpp ${CMAKE_CURRENT_LIST_DIR}/videofilepickerdialog.h
)
