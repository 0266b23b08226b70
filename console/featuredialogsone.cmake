# First group of feature dialogs (keypad, display, temperature, fan, 1-Wire), registered with the window.
target_sources(console PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/featuredialogsone.cpp ${CMAKE_CURRENT_LIST_DIR}/featuredialogsone.h
)
