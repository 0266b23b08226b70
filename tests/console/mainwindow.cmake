# The window and the data-only pieces behind it.
hv_add_qtest(tst_consolelogic SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_consolelogic.cpp LIBS console)
hv_add_qtest(tst_mainwindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindow.cpp LIBS console TIMEOUT 120)
