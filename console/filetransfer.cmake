# File download and upload: the dialogs and their transfer threads.
target_sources(console PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/downloadfilethread.cpp ${CMAKE_CURRENT_LIST_DIR}/downloadfilethread.h
    ${CMAKE_CURRENT_LIST_DIR}/filedownloaddialog.cpp ${CMAKE_CURRENT_LIST_DIR}/filedownloaddialog.h
    ${CMAKE_CURRENT_LIST_DIR}/filesenddialog.cpp ${CMAKE_CURRENT_LIST_DIR}/filesenddialog.h
    ${CMAKE_CURRENT_LIST_DIR}/filetransferdialog.cpp ${CMAKE_CURRENT_LIST_DIR}/filetransferdialog.h
    ${CMAKE_CURRENT_LIST_DIR}/filetransferthread.cpp ${CMAKE_CURRENT_LIST_DIR}/filetransferthread.h
    ${CMAKE_CURRENT_LIST_DIR}/uploadfilethread.cpp ${CMAKE_CURRENT_LIST_DIR}/uploadfilethread.h
    ${CMAKE_SOURCE_DIR}/forms/filedownloaddialog.ui
    ${CMAKE_SOURCE_DIR}/forms/filesenddialog.ui
)
