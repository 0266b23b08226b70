# floodgate: packet-link stress test (worker, window, CSV test log).
target_sources(serialtools PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/floodgate/surgetestworker.cpp ${CMAKE_CURRENT_LIST_DIR}/floodgate/surgetestworker.h
    ${CMAKE_CURRENT_LIST_DIR}/floodgate/mainwindow.cpp ${CMAKE_CURRENT_LIST_DIR}/floodgate/mainwindow.h
    ${CMAKE_CURRENT_LIST_DIR}/floodgate/testlog.cpp ${CMAKE_CURRENT_LIST_DIR}/floodgate/testlog.h
    ${CMAKE_CURRENT_LIST_DIR}/floodgate/logtime.cpp ${CMAKE_CURRENT_LIST_DIR}/floodgate/logtime.h
)

add_executable(floodgate ${CMAKE_CURRENT_LIST_DIR}/floodgate/main.cpp)
target_link_libraries(floodgate PRIVATE serialtools)
