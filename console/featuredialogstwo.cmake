# Second group of feature dialogs (IO and ADC, live display, automatic fan control), registered with the window.
target_sources(console PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/featuredialogstwo.cpp ${CMAKE_CURRENT_LIST_DIR}/featuredialogstwo.h
)
