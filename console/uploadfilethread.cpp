#include "uploadfilethread.h"

UploadFileThread::UploadFileThread(QObject *parent, const QString &localPath, const QString &modulePath)
    : FileTransferThread(parent, modulePath, OptionWrite)
    , file(localPath)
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
    // Unbuffered, so that a change of the file during the upload shows in the count.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return tr("Could not open specified file");
    return QString();
}

QString UploadFileThread::openFailedMessage() const { return tr("File creation failed"); }

QString UploadFileThread::transfer(const hvPacket_t &)
{
    hvPacket_t request;
    request.command = Command;
    request.data[0] = SubWrite;
    qint64 remaining = file.size();
    for (;;) {
        const qint64 count = file.read(reinterpret_cast<char *>(request.data + 1), BlockBytes);
        if (count < 0)
            return tr("Could not read specified file");
        if (count == 0)
            break;
        request.data_length = uint8_t(count + 1);
        hvPacket_t reply;
        if (exchange(request, &reply) != Reply)
            return tr("File writing failed (#1)");
        emit progressUpdate(file.size(), remaining);
        remaining -= count;
        // The file grows while it is sent: stop rather than follow it.
        if (remaining < 0)
            return tr("File writing failed (#2)");
    }
    emit progressUpdate(file.size(), 0);
    if (remaining != 0)
        return tr("File writing failed (#2)");
    return QString();
}
