hv_add_qtest(tst_hvmfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/reelsmith/tst_hvmfile.cpp LIBS converters)
hv_add_qtest(tst_framegeometry SOURCES ${CMAKE_CURRENT_LIST_DIR}/reelsmith/tst_framegeometry.cpp LIBS converters)
hv_add_qtest(tst_reelsmithwindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/reelsmith/tst_reelsmithwindow.cpp
             ${CMAKE_CURRENT_LIST_DIR}/modalanswer.h
             # Counts the disk syncs of the whole program: its own sources, never a shared library's.
             ${CMAKE_SOURCE_DIR}/tests/support/synccount.cpp ${CMAKE_SOURCE_DIR}/tests/support/synccount.h
             LIBS converters TIMEOUT 300)
target_include_directories(tst_reelsmithwindow PRIVATE ${CMAKE_CURRENT_LIST_DIR})
