# The module's own keypad, display, fans and 1-Wire bus, and the fans and 1-Wire devices of its
# NODEX boards, for the tests of the first group of feature dialogs.
target_sources(simsupport PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/bytesof.h
    ${CMAKE_CURRENT_LIST_DIR}/simfanspeed.cpp ${CMAKE_CURRENT_LIST_DIR}/simfanspeed.h
    ${CMAKE_CURRENT_LIST_DIR}/simownfeatures.cpp ${CMAKE_CURRENT_LIST_DIR}/simownfeatures.h
    ${CMAKE_CURRENT_LIST_DIR}/simnodexfeatures.cpp ${CMAKE_CURRENT_LIST_DIR}/simnodexfeatures.h
)
