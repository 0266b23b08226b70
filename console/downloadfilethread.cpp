#include "downloadfilethread.h"

#include "replacementfile.h"

// Replies whose bytes the download reads: each starts with a byte it does not look at.
enum
{
    OpenReplyMinLength = 5, // then the file size, 32 bits
    ReadReplyMinLength = 1 // then the block's bytes, none in a last empty block
};

DownloadFileThread::DownloadFileThread(QObject *parent, const QString &modulePath, const QString &localPath)
    : FileTransferThread(parent, modulePath, OptionRead)
    , localPath(localPath)
{
}

DownloadFileThread::~DownloadFileThread() { cancelAndWait(); }

QString DownloadFileThread::openFailedMessage() const { return tr("Could not open file on the module"); }

QString DownloadFileThread::writeFailedMessage(const ReplacementFile &file) const
{
    return tr("Could not write specified file: %1").arg(file.errorString());
}

// Only a full block tells that more may follow.
bool DownloadFileThread::continuesAfter(const hvPacket_t &reply) const
{
    return reply.data_length == HV_PACKET_MAX_DATA;
}

QString DownloadFileThread::transfer(const hvPacket_t &openReply)
{
    if (openReply.data_length < OpenReplyMinLength)
        return tr("Invalid reply from module");
    const qint64 size = qint64(openReply.data[1]) | qint64(openReply.data[2]) << 8 | qint64(openReply.data[3]) << 16
        | qint64(openReply.data[4]) << 24;

    ReplacementFile file(localPath);
    if (!file.open(QIODevice::WriteOnly))
        return tr("Could not open specified file");

    hvPacket_t read;
    read.command = Command;
    read.data_length = 2;
    read.data[0] = SubRead;
    read.data[1] = BlockBytes;
    qint64 remaining = size;
    for (;;) {
        while (offerCount() < RequestsAhead)
            offer(read);
        sendOffered();
        hvPacket_t reply;
        if (waitReply(ReplyWaitMs, &reply) != Reply || reply.data_length < ReadReplyMinLength)
            return tr("File reading failed (#1)");
        const int count = reply.data_length - 1;
        remaining -= count;
        // More than announced: stop before the local file outgrows the announced size.
        if (remaining < 0)
            return tr("File reading failed (#2)");
        if (file.write(reinterpret_cast<const char *>(reply.data + 1), count) != count)
            return writeFailedMessage(file);
        emit progressUpdate(size, remaining);
        if (count < BlockBytes)
            break;
    }
    if (remaining != 0)
        return tr("File reading failed (#2)");
    if (!file.commit())
        return writeFailedMessage(file);
    return QString();
}
