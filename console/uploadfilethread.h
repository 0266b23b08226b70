#ifndef UPLOADFILETHREAD_H
#define UPLOADFILETHREAD_H

#include <QFile>

#include "filetransferthread.h"

// Copies a local file to a module file, which the module creates or truncates.
class UploadFileThread : public FileTransferThread
{
    Q_OBJECT

public:
    UploadFileThread(QObject *parent, const QString &localPath, const QString &modulePath);
    ~UploadFileThread() override;

protected:
    void run() override;
    QString prepare() override;
    QString transfer(const hvPacket_t &openReply) override;
    QString openFailedMessage() const override;

private:
    QString localPath;
    QFile file;
};

#endif
