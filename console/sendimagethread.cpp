/*
 * Sends image data on its own thread: run hands chunks sized by the link speed to the lent write
 * until all is sent, stop is seen or a write fails, then emits complete once.
 */
#include "sendimagethread.h"

#include <algorithm>

#include "imagedata.h"

SendImageThread::SendImageThread(QObject *parent, QByteArray data, int linkSpeed, ChunkWrite write)
    : QThread(parent)
    , imageData(data)
    , speed(linkSpeed)
    , write(std::move(write))
{
}

SendImageThread::~SendImageThread()
{
    stop();
    wait();
}

int SendImageThread::chunkSize() const
{
    return imageChunkSize(speed);
}

void SendImageThread::stop()
{
    stopped = true;
}

void SendImageThread::run()
{
    const int total = int(imageData.size());
    const int chunk = chunkSize();
    bool result = true;
    int sent = 0;
    while (sent < total) {
        if (stopped) {
            result = false;
            break;
        }
        const int n = std::min(chunk, total - sent);
        qint64 written = 0;
        const bool ok = write(imageData.constData() + sent, n, &written);
        // A partial but successful write resumes where it stopped; the clamp keeps sent within
        // this chunk whatever count comes back.
        sent += int(std::clamp<qint64>(written, 0, n));
        if (!ok) {
            result = false;
            break;
        }
    }
    emit complete(result, sent);
}
