# The command-set generator and each object type's create commands (one file per type).
target_sources(designer PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/commandsetentry.cpp ${CMAKE_CURRENT_LIST_DIR}/commandsetentry.h
    ${CMAKE_CURRENT_LIST_DIR}/commandsetgenerator.cpp ${CMAKE_CURRENT_LIST_DIR}/commandsetgenerator.h
    ${CMAKE_CURRENT_LIST_DIR}/objectcommands.cpp ${CMAKE_CURRENT_LIST_DIR}/objectcommands.h
    ${CMAKE_CURRENT_LIST_DIR}/objectcommands_button.cpp
    ${CMAKE_CURRENT_LIST_DIR}/objectcommands_checkbox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/objectcommands_histogram.cpp
    ${CMAKE_CURRENT_LIST_DIR}/objectcommands_image.cpp
    ${CMAKE_CURRENT_LIST_DIR}/objectcommands_numedit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/objectcommands_progressbar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/objectcommands_sketch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/objectcommands_slider.cpp
    ${CMAKE_CURRENT_LIST_DIR}/objectcommands_ttf.cpp
    ${CMAKE_CURRENT_LIST_DIR}/objectcommands_video.cpp
)
