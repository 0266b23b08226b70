hv_add_qtest(tst_featurelogic SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_featurelogic.cpp LIBS dialogs)
hv_add_qtest(tst_featuredialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_featuredialogs.cpp LIBS console)
hv_add_qtest(tst_featurewindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_featurewindow.cpp LIBS console TIMEOUT 300)
