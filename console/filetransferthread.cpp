#include "filetransferthread.h"

#include <QDeadlineTimer>

#include <cstring>

#include "moduleversion.h"

// Model mask bits of the 071 family, whose module paths carry a drive prefix.
static constexpr uint32_t DrivePrefixMask = 0x6000;

FileTransferThread::FileTransferThread(QObject *parent, const QString &modulePath, uint8_t openOption)
    : WorkerThread(parent)
    , moduleFile(modulePath)
    , openOption(openOption)
{
}

FileTransferThread::~FileTransferThread() { cancelAndWait(); }

bool FileTransferThread::hasDrives(const ModuleVersion *module) { return module->modelMask & DrivePrefixMask; }

QString FileTransferThread::modulePath(const ModuleVersion *module, bool microsd, const QString &name)
{
    if (!hasDrives(module))
        return name;
    return (microsd ? QStringLiteral("b:\\%1") : QStringLiteral("a:\\%1")).arg(name);
}

QString FileTransferThread::nameTooLongMessage()
{
    return tr("The module file name is longer than %1 bytes.").arg(MaxNameBytes);
}

void FileTransferThread::cancel()
{
    stop();
    QMutexLocker lock(&replyLock);
    replyArrived.wakeAll();
}

void FileTransferThread::cancelAndWait()
{
    cancel();
    wait();
}

void FileTransferThread::recievedPacket(hvPacket_t packet)
{
    if (packet.command != Reply && packet.command != ErrorReply)
        return;
    hvPacket_t next;
    bool sendNext;
    {
        QMutexLocker lock(&replyLock);
        if (!requestOut)
            return;
        replies.append(packet);
        sendNext = packet.command == Reply && !offers.isEmpty() && replies.size() < MaxQueued
            && continuesAfter(packet);
        requestOut = sendNext;
        if (sendNext) {
            next = offers.takeFirst();
            sinceSent.start();
        }
        // While the line runs on the requests queued, the worker may sleep on.
        if (!sendNext || offers.size() < WakeBelow)
            replyArrived.wakeOne();
    }
    // Emitted on the GUI thread, the request goes out before this returns.
    if (sendNext)
        emit sendPacket(next);
}

void FileTransferThread::run() { emit complete(runTransfer()); }

QString FileTransferThread::runTransfer()
{
    const QString error = prepare();
    if (!error.isEmpty())
        return error;
    hvPacket_t request;
    if (!openPacket(&request))
        return nameTooLongMessage();
    hvPacket_t openReply;
    const int opened = exchange(request, &openReply);
    if (opened == ErrorReply)
        return openFailedMessage();
    // A lost reply may hide a good open: only an error reply tells that no file is open.
    const QString result = opened == Reply ? transfer(openReply) : openFailedMessage();
    sendClose();
    return result;
}

int FileTransferThread::exchange(const hvPacket_t &request, hvPacket_t *reply)
{
    send(request);
    return waitReply(ReplyWaitMs, reply);
}

void FileTransferThread::send(const hvPacket_t &request)
{
    {
        QMutexLocker lock(&replyLock);
        requestOut = true;
        sinceSent.start();
    }
    emit sendPacket(request);
}

void FileTransferThread::offer(const hvPacket_t &next)
{
    QMutexLocker lock(&replyLock);
    offers.append(next);
}

int FileTransferThread::offerCount()
{
    QMutexLocker lock(&replyLock);
    return int(offers.size());
}

void FileTransferThread::sendOffered()
{
    hvPacket_t next;
    {
        QMutexLocker lock(&replyLock);
        if (requestOut || !replies.isEmpty() || offers.isEmpty())
            return;
        next = offers.takeFirst();
        requestOut = true;
        sinceSent.start();
    }
    emit sendPacket(next);
}

// The GUI thread may send further requests while the worker sleeps, so the time left is taken
// from the request out each time the worker wakes.
int FileTransferThread::waitReply(int ms, hvPacket_t *out)
{
    QMutexLocker lock(&replyLock);
    for (;;) {
        if (!replies.isEmpty() || isStopped())
            break;
        const qint64 left = requestOut ? ms - sinceSent.elapsed() : 0;
        if (left <= 0)
            break;
        replyArrived.wait(&replyLock, QDeadlineTimer(left));
    }
    if (replies.isEmpty() || isStopped()) {
        // Whatever comes after this belongs to no request.
        requestOut = false;
        offers.clear();
        return NoReply;
    }
    *out = replies.takeFirst();
    return out->command;
}

void FileTransferThread::settle()
{
    {
        QMutexLocker lock(&replyLock);
        offers.clear();
        replies.clear();
        if (!requestOut)
            return;
    }
    hvPacket_t reply;
    waitReply(ReplyWaitMs, &reply);
}

bool FileTransferThread::openPacket(hvPacket_t *packet) const
{
    const QByteArray name = moduleFile.toUtf8();
    if (name.size() > MaxNameBytes)
        return false;
    packet->command = Command;
    packet->data_length = uint8_t(name.size() + 2);
    packet->data[0] = SubOpenClose;
    packet->data[1] = openOption;
    memcpy(packet->data + 2, name.constData(), size_t(name.size()));
    return true;
}

// The module answers the close too. Its answer is awaited, whatever it says, so that a transfer
// started next cannot take it for the answer to its own open.
void FileTransferThread::sendClose()
{
    hvPacket_t packet;
    packet.command = Command;
    packet.data_length = 2;
    packet.data[0] = SubOpenClose;
    packet.data[1] = OptionClose;
    settle();
    hvPacket_t reply;
    exchange(packet, &reply);
}
