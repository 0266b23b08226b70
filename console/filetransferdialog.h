#ifndef FILETRANSFERDIALOG_H
#define FILETRANSFERDIALOG_H

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

#include "hvpacket.h"

class QLabel;
class QProgressBar;
class QRadioButton;
class FileTransferThread;
struct ModuleVersion;

// What the file download and upload dialogs share: the drive choice, the progress display, and
// one transfer thread at a time with the relay of packets both ways. While a transfer runs the
// dialog stays open and its controls stay disabled, so no second transfer can start; a closed
// port stops the transfer at once.
class FileTransferDialog : public QDialog
{
    Q_OBJECT

public:
    ~FileTransferDialog() override;

    bool isTransferring() const { return transfer != nullptr; }

    // Seam for the message boxes, so that a test can answer them.
    std::function<void(const QString &title, const QString &text)> showWarning;

signals:
    // Every packet from the module, relayed to the running transfer.
    void recievedPacket(hvPacket_t packet);

public slots:
    void portClosed();
    void reject() override;

protected:
    struct TransferWidgets
    {
        QRadioButton *obflash;
        QRadioButton *microsd;
        QLabel *driveLabel;
        QProgressBar *progressBar;
        QLabel *progressLabel;
        // Disabled while a transfer runs.
        QList<QWidget *> controls;
    };

    FileTransferDialog(QWidget *parent, ModuleVersion *module);
    // Called once the form is built; sets the drive choice from the model.
    void setTransferWidgets(const TransferWidgets &widgets);
    QString modulePath(const QString &name) const;
    // Disables the controls, shows the progress as at the start and the wait cursor; then
    // startTransfer() runs the thread.
    void beginTransfer();
    void startTransfer(FileTransferThread *thread);

private slots:
    void on_cancelPB_clicked();
    void on_obflashPB_toggled(bool checked);
    void on_microsdRB_toggled(bool checked);
    void progressUpdate(qint64 size, qint64 remaining);
    void complete(QString errorMessage);
    void relayPacket(hvPacket_t packet);

private:
    QWidget *window;
    const ModuleVersion *module;
    TransferWidgets widgets {};
    FileTransferThread *transfer = nullptr;
    // False once the port has closed under the transfer: its packets are dropped from then on.
    bool linked = false;
};

#endif
