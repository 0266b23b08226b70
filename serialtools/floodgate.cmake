# floodgate: packet-link stress test (worker, window, CSV test log).
target_sources(serialtools PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/surgetestworker.cpp ${CMAKE_CURRENT_LIST_DIR}/surgetestworker.h
    ${CMAKE_CURRENT_LIST_DIR}/floodgate_mainwindow.cpp ${CMAKE_CURRENT_LIST_DIR}/floodgate_mainwindow.h
    ${CMAKE_CURRENT_LIST_DIR}/floodgate_testlog.cpp ${CMAKE_CURRENT_LIST_DIR}/floodgate_testlog.h
)
add_executable(floodgate ${CMAKE_CURRENT_LIST_DIR}/floodgate_main.cpp)
target_link_libraries(floodgate PRIVATE serialtools)
