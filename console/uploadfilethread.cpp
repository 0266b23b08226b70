#include "uploadfilethread.h"

#include "localfile.h"

UploadFileThread::UploadFileThread(QObject *parent, const QString &localPath, const QString &modulePath)
    : FileTransferThread(parent, modulePath, OptionWrite)
    , localPath(localPath)
{
}

UploadFileThread::~UploadFileThread() { cancelAndWait(); }

void UploadFileThread::run()
{
    FileTransferThread::run();
    file.close();
}

QString UploadFileThread::prepare()
{
    // Unbuffered, so that a change of the file during the upload shows in the count. The file may
    // have been swapped for a pipe since it was chosen: a plain open would wait here for ever.
    QString error;
    if (!openRegularFile(&file, localPath, &error, QIODevice::Unbuffered))
        return tr("Could not open specified file");
    return QString();
}

QString UploadFileThread::openFailedMessage() const { return tr("File creation failed"); }

// The blocks are read a few ahead of the replies and queued as write requests; counts holds the
// size of each block queued or sent and not yet answered.
QString UploadFileThread::transfer(const hvPacket_t &)
{
    const qint64 size = file.size();
    qint64 remaining = size;
    qint64 read = 0;
    QList<qint64> counts;
    bool atEnd = false;
    for (;;) {
        while (!atEnd && offerCount() < RequestsAhead) {
            hvPacket_t write;
            write.command = Command;
            write.data[0] = SubWrite;
            const qint64 count = file.read(reinterpret_cast<char *>(write.data + 1), BlockBytes);
            if (count < 0)
                return tr("Could not read specified file");
            atEnd = count == 0;
            read += count;
            // The file grows while it is sent: stop rather than follow it.
            if (read > size)
                return tr("File writing failed (#2)");
            if (count > 0) {
                write.data_length = uint8_t(count + 1);
                offer(write);
                counts.append(count);
            }
        }
        sendOffered();
        if (counts.isEmpty())
            break;
        hvPacket_t reply;
        if (waitReply(ReplyWaitMs, &reply) != Reply)
            return tr("File writing failed (#1)");
        emit progressUpdate(file.size(), remaining);
        remaining -= counts.takeFirst();
    }
    emit progressUpdate(file.size(), 0);
    if (remaining != 0 || file.size() != size)
        return tr("File writing failed (#2)");
    return QString();
}
