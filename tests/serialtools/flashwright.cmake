add_library(flashwrightsim STATIC
    ${CMAKE_CURRENT_LIST_DIR}/flashwright/blfgenerator.cpp ${CMAKE_CURRENT_LIST_DIR}/flashwright/blfgenerator.h
    ${CMAKE_CURRENT_LIST_DIR}/flashwright/simbootloader.cpp ${CMAKE_CURRENT_LIST_DIR}/flashwright/simbootloader.h
)
target_include_directories(flashwrightsim PUBLIC ${CMAKE_CURRENT_LIST_DIR}/flashwright)
target_link_libraries(flashwrightsim PUBLIC simsupport)

hv_add_qtest(tst_firmwareimage SOURCES ${CMAKE_CURRENT_LIST_DIR}/flashwright/tst_firmwareimage.cpp
             LIBS serialtools flashwrightsim)
hv_add_qtest(tst_portslistwidget SOURCES ${CMAKE_CURRENT_LIST_DIR}/flashwright/tst_portslistwidget.cpp LIBS serialtools)
hv_add_qtest(tst_firmwaretransfer SOURCES ${CMAKE_CURRENT_LIST_DIR}/flashwright/tst_firmwaretransfer.cpp
             LIBS serialtools flashwrightsim)
hv_add_qtest(tst_flashwrightwindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/flashwright/tst_flashwrightwindow.cpp
             LIBS serialtools flashwrightsim)
target_include_directories(tst_flashwrightwindow PRIVATE ${CMAKE_CURRENT_LIST_DIR})
