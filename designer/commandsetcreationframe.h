#ifndef COMMANDSETCREATIONFRAME_H
#define COMMANDSETCREATIONFRAME_H

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

#include "connectpingtest.h"
#include "hvpacket.h"
#include "serialportenumerator.h"
#include "uploadconfirmdialog.h"

class HVGfxObjects;
class PacketLogDialog;
class PacketLogFrame;
class QTimer;
class hvPacketInterface;
struct DataFile;

namespace Ui {
class CommandSetCreationFrame;
}

// The panel that shows and saves the command set of the design, connects to a module, sends
// the command set to it one packet per entry and uploads the two drive folders. Every request
// waits for its reply on the GUI thread with the event loop running; while one waits, Send and
// Upload are refused, and Disconnect (or closing the window during a send or upload) closes the
// port, which ends the wait, and disconnects once the job is over.
class CommandSetCreationFrame : public QFrame
{
    Q_OBJECT

public:
    static constexpr int RequestTimeoutMs = 2000;
    static constexpr int PortListIntervalMs = 1000;
    // A write command carries its sub-command and at most this many file bytes.
    static constexpr int MaxWriteBlock = HV_PACKET_MAX_DATA - 1;
    // An open command carries its sub-command and option before the path.
    static constexpr int MaxModulePathBytes = HV_PACKET_MAX_DATA - 2;
    // A send or upload ends once this many requests in a row got no answer: the module is gone.
    static constexpr int MaxUnansweredRequests = 3;

    CommandSetCreationFrame(HVGfxObjects *objects, QWidget *parent = nullptr);
    ~CommandSetCreationFrame() override;

    void setStorageDirs(const QString &obFlash, const QString &microSD);
    // True while a request waits for its reply or a send or upload runs.
    bool isBusy() const { return busy; }

    // Seams for tests: the command output dialog, the upload confirmation (true to upload) and
    // the box that reports a command set, send or upload that is not complete.
    std::function<void(const QString &text, const QByteArray &rawBytes)> showOutput;
    std::function<bool(const QString &obFlash, const QString &microSD, const StorageInfo &flashInfo,
                       const StorageInfo &microSDInfo)>
        confirmUpload;
    std::function<void(const QString &title, const QString &text)> showWarning;

private slots:
    void on_goB_clicked();
    void on_sendCommandsPB_clicked();
    void on_portConnectPB_clicked();
    void on_uploadFilesPB_clicked();

public slots:
    void updatePortList();
    void sendPacket(hvPacket_t packet);
    void onPacketReady(qulonglong count);
    void refreshModuleInfo();
    void pingTestComplete();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onPortError(const QString &reason);
    void disconnectFromModule();
    // Logs the rows that wait: the last reply, then the request that waits for its reply.
    void logWaitingRows();

private:
    // Files done and the first failure of one upload.
    struct UploadTally
    {
        int uploaded = 0;
        QString failure;
    };
    // Marks the frame busy for its lifetime. The outermost one is a job: it starts the count of
    // unanswered requests, and at its end runs a disconnect or a version request that had to
    // wait.
    class BusyScope
    {
    public:
        explicit BusyScope(CommandSetCreationFrame *frame);
        ~BusyScope();

    private:
        CommandSetCreationFrame *frame;
        bool outermost;
    };

    void setConnected(bool connected);
    void stopJob(const QString &reason);
    // Why no request can go out now; empty while the port works.
    QString linkFailure() const;
    // Why a send or upload must end before its next request; empty while it may go on.
    QString jobStop() const;
    void reportLeftOut(const QStringList &refused);
    StorageInfo queryStorageInfo(int drive);
    bool uploadDataDirectory(const QString &folder, const QString &drive, UploadTally *tally);
    bool uploadFile(
        const QString &folder, const DataFile &source, const QString &modulePath, QString *failure);
    // Sends and waits by the frame's rule and logs request and reply; returns the result.
    int request(hvPacket_t *packet, hvPacket_t *reply);
    // Hands the packets the module sent unasked to the ping test and the log.
    void takeUnaskedPackets();
    int fileCommand(const QByteArray &data, hvPacket_t *reply);
    // The failure text with the reason the job must end, when it must.
    QString withStopReason(const QString &failure) const;
    void reportUploadFailure(const UploadTally &tally, int fileCount);
    void logLine(const QString &text);
    void beginLongJob();
    void endLongJob();

    Ui::CommandSetCreationFrame *ui;
    HVGfxObjects *objects;
    SerialPortEnumerator portEnumerator;
    hvPacketInterface *packetInterface = nullptr;
    QTimer *portListTimer = nullptr;
    // Makes the waiting rows when a wait first serves the event loop.
    QTimer *waitingRowsTimer = nullptr;
    PacketLogFrame *packetLog = nullptr;
    PacketLogDialog *packetLogDialog = nullptr;
    ModulePingTest *pingTest = nullptr;
    QString obFlash;
    QString microSD;
    bool busy = false;
    bool versionPending = false;
    // The port's error text once it reported one; no request goes out after it.
    QString portFailure;
    // Requests in a row without an answer, counted from the start of the job.
    int unanswered = 0;
    // Why the user ended the running job (Disconnect, or the window closed); the disconnect
    // follows when the job is over.
    QString stopRequest;
    bool windowClosed = false;
    // Rows not yet in the packet log: the request on the line (set while its wait runs) and
    // the last reply, logged before anything else is and at the latest at the end of the job,
    // each at the packet clock's reading of when it went or came.
    hvPacket_t *waitingRequest = nullptr;
    qint64 waitingRequestNs = 0;
    hvPacket_t waitingReply;
    qint64 waitingReplyNs = 0;
    bool waitingReplyIsError = false;
    bool replyWaiting = false;
    // What a long job disabled, enabled again at its end.
    QList<QPointer<QWidget>> jobDisabled;
};

#endif
