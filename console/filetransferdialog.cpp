/*
 * Implements the shared base of the file dialogs. It sets the drive radio buttons from the
 * module's model, builds module paths from them, and runs one FileTransferThread at a time. A
 * subclass calls setTransferWidgets() after building its form, then beginTransfer() and
 * startTransfer(). The thread's packets go out through the main window's sendPacket slot, and
 * module packets reach it through recievedPacket. complete() joins and frees the thread and
 * re-enables the controls; while transfer is set, reject() keeps the dialog from finishing.
 */
#include "filetransferdialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QRadioButton>

#include "filetransferthread.h"
#include "moduleversion.h"

FileTransferDialog::FileTransferDialog(QWidget *parent, ModuleVersion *module)
    : QDialog(parent)
    , window(parent)
    , module(module)
{
    showWarning = [this](const QString &title, const QString &text) { QMessageBox::warning(this, title, text); };
}

FileTransferDialog::~FileTransferDialog()
{
    // Destroying the dialog mid-transfer cancels the thread and blocks until its run() has
    // returned.
    if (transfer)
        transfer->cancelAndWait();
}

void FileTransferDialog::setTransferWidgets(const TransferWidgets &transferWidgets)
{
    widgets = transferWidgets;
    // Without drives the flash button is disabled and microSD is checked, but modulePath() then
    // ignores the choice and returns the bare name.
    const bool drives = FileTransferThread::hasDrives(module);
    widgets.obflash->setEnabled(drives);
    widgets.microsd->setEnabled(true);
    if (drives) {
        widgets.obflash->setChecked(true);
        widgets.driveLabel->setText(QStringLiteral("a:\\"));
    } else {
        widgets.microsd->setChecked(true);
        widgets.driveLabel->clear();
    }
}

QString FileTransferDialog::modulePath(const QString &name) const
{
    // The path follows the radio checked at call time: with drives and microSD checked, the name
    // log.txt gives b:\log.txt.
    return FileTransferThread::modulePath(module, widgets.microsd->isChecked(), name);
}

void FileTransferDialog::beginTransfer()
{
    for (QWidget *control : std::as_const(widgets.controls))
        control->setEnabled(false);
    // A transfer that fails before its first block must not show the last one's progress.
    widgets.progressBar->setValue(0);
    widgets.progressLabel->setText(tr("N/A"));
    setCursor(Qt::WaitCursor);
    // Lets the disabled controls, the reset progress and the wait cursor repaint before the thread
    // starts.
    QCoreApplication::processEvents();
}

void FileTransferDialog::startTransfer(FileTransferThread *thread)
{
    transfer = thread;
    // Set afresh for each transfer, so a port closed under an earlier transfer does not drop this
    // one's packets.
    linked = true;
    connect(thread, &FileTransferThread::sendPacket, this, &FileTransferDialog::relayPacket);
    // Direct connection: each module packet reaches the thread's slot within the emission, in
    // arrival order, without waiting for the event loop; the slot guards its state with its own
    // lock.
    connect(this, &FileTransferDialog::recievedPacket, thread, &FileTransferThread::recievedPacket,
        Qt::DirectConnection);
    connect(thread, &FileTransferThread::progressUpdate, this, &FileTransferDialog::progressUpdate);
    connect(thread, &FileTransferThread::complete, this, &FileTransferDialog::complete);
    thread->start(QThread::InheritPriority);
}

void FileTransferDialog::relayPacket(hvPacket_t packet)
{
    // Drops packets from any thread other than the current one, and all packets once the port has
    // closed; transfer is null after complete(), so late packets are dropped too.
    if (sender() != transfer || !linked)
        return;
    bool sent = false;
    // Calls the window's sendPacket slot by name, synchronously, to get its bool result; sent
    // stays false if the call cannot be made.
    QMetaObject::invokeMethod(window, "sendPacket", Qt::DirectConnection, Q_RETURN_ARG(bool, sent),
        Q_ARG(hvPacket_t, packet));
    // Nothing will answer a packet that never left.
    if (!sent)
        transfer->cancel();
}

void FileTransferDialog::portClosed()
{
    if (!transfer)
        return;
    // Cleared before cancel(), so packets the thread emits while winding down, its close request
    // included, are not sent into a closed port.
    linked = false;
    transfer->cancel();
}

void FileTransferDialog::reject()
{
    // While a transfer runs, Escape, the close box and the Cancel button (which calls close())
    // leave the dialog open; it can only be dismissed after complete().
    if (!transfer)
        QDialog::reject();
}

void FileTransferDialog::on_cancelPB_clicked() { close(); }

void FileTransferDialog::on_obflashPB_toggled(bool checked)
{
    if (!checked)
        return;
    widgets.driveLabel->setText(QStringLiteral("a:\\"));
    // The two radios are paired by hand: checking one unchecks the other and sets the drive label.
    widgets.microsd->setChecked(false);
}

void FileTransferDialog::on_microsdRB_toggled(bool checked)
{
    if (!checked)
        return;
    widgets.driveLabel->setText(QStringLiteral("b:\\"));
    widgets.obflash->setChecked(false);
}

void FileTransferDialog::progressUpdate(qint64 size, qint64 remaining)
{
    // A zero or negative size would divide by zero, so such updates are ignored.
    if (size <= 0)
        return;
    // Percentage done from the bytes left: size 1000 with 250 remaining gives 100 - 25 = 75.
    widgets.progressBar->setValue(int(100.0 - double(remaining) / double(size) * 100.0));
    widgets.progressLabel->setText(tr("%L1 of %L2 bytes").arg(size - remaining).arg(size));
}

void FileTransferDialog::complete(QString errorMessage)
{
    // complete() is the thread's last act: the wait ends at once, and only then may the dialog
    // close and the window offer another transfer.
    if (transfer) {
        transfer->wait();
        // Freed through the event loop; clearing transfer lets reject() close the dialog again and
        // makes relayPacket() drop anything still arriving from this thread.
        transfer->deleteLater();
        transfer = nullptr;
    }
    if (!errorMessage.isEmpty())
        showWarning(tr("Error..."), errorMessage);
    for (QWidget *control : std::as_const(widgets.controls))
        control->setEnabled(true);
    setCursor(Qt::ArrowCursor);
}
