# The engine's settings store: every value type, the format's edge cases, failed writes.
hv_add_qtest(tst_settingsstore SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_settingsstore.cpp LIBS engine)
