#ifndef FILETRANSFERTHREAD_H
#define FILETRANSFERTHREAD_H

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include "hvpacket.h"
#include "workerthread.h"

struct ModuleVersion;

// One transfer of a file between the host and a module drive with the module's file-system
// command: open, blocks of data one exchange at a time, close. The download and the upload
// differ only in the open option and in what they do with the blocks.
//
// Replies reach the worker through recievedPacket(), called on the GUI thread; the worker takes
// each reply by value under a lock. Every reply is awaited at most ReplyWaitMs, and a reply that
// does not come in time ends the transfer. Once the module may hold the file open, the close
// packet goes out on every way out.
//
// Still one request on the line at a time, but the worker may queue the requests that follow:
// the GUI thread sends the next one the moment a good reply arrives, so that the line does not
// idle while the worker wakes up, and the worker takes the replies in their order. Waking a
// sleeping thread costs more than a round trip on a fast line, so the GUI thread wakes the worker
// only when the line stops (an error reply, a last block, a full reply queue) or its queue of
// requests runs low; the worker then takes every reply waiting and tops the queue up again.
class FileTransferThread : public WorkerThread
{
    Q_OBJECT

public:
    static constexpr uint8_t Command = 0x27;
    static constexpr uint8_t Reply = Command + 0x40;
    static constexpr uint8_t ErrorReply = Command + 0xC0;
    static constexpr uint8_t SubOpenClose = 0, SubRead = 2, SubWrite = 3;
    static constexpr uint8_t OptionClose = 0, OptionRead = 1, OptionWrite = 2;
    // Payload bytes of one read or write packet (the sub-command takes the first data byte).
    static constexpr int BlockBytes = HV_PACKET_MAX_DATA - 1;
    // Bytes of the name field of the open packet.
    static constexpr int MaxNameBytes = 120;
    static constexpr int ReplyWaitMs = 500;
    // What waitReply() returns when no reply came in time or the transfer was cancelled.
    static constexpr int NoReply = -1;

    ~FileTransferThread() override;

    // The 071 family has two drives, named by a prefix of the module path.
    static bool hasDrives(const ModuleVersion *module);
    // The module path of a name typed by the user.
    static QString modulePath(const ModuleVersion *module, bool microsd, const QString &name);
    static QString nameTooLongMessage();

    // Stops the transfer: the current wait ends at once and the transfer fails.
    void cancel();
    // Cancels and waits until run() has returned.
    void cancelAndWait();

signals:
    void sendPacket(hvPacket_t packet);
    // Empty on success.
    void complete(QString errorMessage);
    void progressUpdate(qint64 size, qint64 remaining);

public slots:
    // Takes the reply to the request out, while one is out, and sends the next queued request
    // after a good one.
    void recievedPacket(hvPacket_t packet);

protected:
    FileTransferThread(QObject *parent, const QString &modulePath, uint8_t openOption);

    void run() override;
    // Local work before anything is sent; a message ends the transfer there.
    virtual QString prepare() { return QString(); }
    // The blocks after a good open reply; returns the error message, empty on success.
    virtual QString transfer(const hvPacket_t &openReply) = 0;
    virtual QString openFailedMessage() const = 0;
    // Whether a good reply lets the next queued request go out (called on the GUI thread).
    virtual bool continuesAfter(const hvPacket_t &) const { return true; }

    // Sends the request and waits for its reply; returns the reply's command or NoReply.
    int exchange(const hvPacket_t &request, hvPacket_t *reply);
    // Takes the oldest reply not yet taken, waiting for it until the request out has waited ms
    // since it went out; returns its command or NoReply.
    int waitReply(int ms, hvPacket_t *reply);
    // Requests that a transfer keeps queued ahead of the replies: enough to keep the line busy
    // while a woken worker waits for a processor on a loaded machine.
    static constexpr int RequestsAhead = 64;
    // Queues a request to follow the ones before it, each after a good reply to the one before.
    void offer(const hvPacket_t &next);
    int offerCount();
    // Sends the oldest queued request when the line is idle: the last reply came while none
    // was queued, or stopped the sending.
    void sendOffered();

private:
    QString runTransfer();
    // Builds the open packet; false when the name's UTF-8 form does not fit the name field.
    bool openPacket(hvPacket_t *packet) const;
    void send(const hvPacket_t &request);
    // Drops the queued requests and waits for the reply to one still out, so that it is not
    // taken for a later one.
    void settle();
    void sendClose();

    const QString moduleFile;
    const uint8_t openOption;

    // Replies that may wait for the worker: the GUI thread sends no more while that many wait,
    // so no reply to a request is ever dropped.
    static constexpr int MaxQueued = 2 * RequestsAhead;
    // The GUI thread wakes the worker once fewer requests than this are left queued.
    static constexpr int WakeBelow = RequestsAhead / 2;
    QMutex replyLock;
    QWaitCondition replyArrived;
    bool requestOut = false;
    // Restarted whenever a request goes out.
    QElapsedTimer sinceSent;
    QList<hvPacket_t> replies;
    QList<hvPacket_t> offers;
};

#endif
