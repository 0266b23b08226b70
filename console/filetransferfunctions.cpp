/*
 * Builds the factories the main window uses to create the file upload and download dialogs, each
 * wired to receive every module packet.
 */
#include "filetransferfunctions.h"

#include "filedownloaddialog.h"
#include "filesenddialog.h"
#include "hvpacketinterface.h"
#include "mainwindow.h"

// Every packet goes to the dialog directly; the window cuts this relay when the dialog closes.
template <typename Dialog>
static MainWindow::DialogFactory fileDialogFactory(
    MainWindow *window, hvPacketInterface *packetInterface, ModuleVersion *moduleVersion)
{
    // The lambda copies the three pointers; each call creates a new dialog parented to the window.
    return [=]() -> QDialog * {
        auto *dialog = new Dialog(window, moduleVersion);
        // Direct, so the dialog re-emits each packet at once to its running transfer thread.
        QObject::connect(packetInterface, &hvPacketInterface::recievedPacket, dialog,
            &FileTransferDialog::recievedPacket, Qt::DirectConnection);
        return dialog;
    };
}

void registerFileTransferFunctions(MainWindow *window, hvPacketInterface *packetInterface, ModuleVersion *moduleVersion)
{
    window->setDialogFactory(
        FileUploadFunction, fileDialogFactory<FileSendDialog>(window, packetInterface, moduleVersion));
    window->setDialogFactory(
        FileDownloadFunction, fileDialogFactory<FileDownloadDialog>(window, packetInterface, moduleVersion));
}
