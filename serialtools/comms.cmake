# Raw serial port and packet channel, shared by floodgate and flashwright.
target_sources(serialtools PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/hvserialcoms.cpp ${CMAKE_CURRENT_LIST_DIR}/hvserialcoms.h
    ${CMAKE_CURRENT_LIST_DIR}/hvpacketcoms.cpp ${CMAKE_CURRENT_LIST_DIR}/hvpacketcoms.h
)
