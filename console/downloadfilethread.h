#ifndef DOWNLOADFILETHREAD_H
#define DOWNLOADFILETHREAD_H

#include "filetransferthread.h"

class ReplacementFile;

// Copies a module file to a local file. The local file is written under a temporary name and
// replaces the destination only once every byte that the module announced has arrived.
class DownloadFileThread : public FileTransferThread
{
    Q_OBJECT

public:
    DownloadFileThread(QObject *parent, const QString &modulePath, const QString &localPath);
    ~DownloadFileThread() override;

protected:
    QString transfer(const hvPacket_t &openReply) override;
    QString openFailedMessage() const override;
    bool continuesAfter(const hvPacket_t &reply) const override;

private:
    QString writeFailedMessage(const ReplacementFile &file) const;

    const QString localPath;
};

#endif
