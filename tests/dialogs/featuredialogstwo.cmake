hv_add_qtest(tst_gpiologic SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_gpiologic.cpp LIBS dialogs)
hv_add_qtest(tst_livedisplayafclogic SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_livedisplayafclogic.cpp LIBS dialogs)
hv_add_qtest(tst_featuredialogstwo SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_featuredialogstwo.cpp ${CMAKE_CURRENT_LIST_DIR}/dialogwidgets.h LIBS dialogs)
hv_add_qtest(tst_featuredialogstwowindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_featuredialogstwowindow.cpp ${CMAKE_CURRENT_LIST_DIR}/dialogwidgets.h LIBS console TIMEOUT 180)
