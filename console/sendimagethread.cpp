#include "sendimagethread.h"

#include <QMutexLocker>

#include <algorithm>

#include "hvpacketinterface.h"
#include "imagedata.h"

bool RawWriteHandOff::claim()
{
    int expected = Pending;
    return state.compare_exchange_strong(expected, Claimed);
}

void RawWriteHandOff::finish(bool writeOk, int count)
{
    ok = writeOk;
    written = count;
    state = Written;
    answered.release();
}

bool RawWriteHandOff::abandon()
{
    int expected = Pending;
    return state.compare_exchange_strong(expected, Abandoned);
}

void writeImageChunk(hvPacketInterface *link, const QByteArray &data, RawWriteHandOff *handOff)
{
    if (!handOff || !handOff->claim())
        return;
    const int count = int(data.size());
    qint64 unsent = count;
    const bool ok = link->writeRaw(reinterpret_cast<const uint8_t *>(data.constData()), count)
        && link->waitForWritten(&unsent);
    handOff->finish(ok, ok ? count : count - int(std::clamp<qint64>(unsent, 0, count)));
}

SendImageThread::SendImageThread(QObject *parent, QByteArray data, int linkSpeed)
    : QThread(parent)
    , imageData(data)
    , speed(linkSpeed)
{
    qRegisterMetaType<QSharedPointer<RawWriteHandOff>>("QSharedPointer<RawWriteHandOff>");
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
    QMutexLocker locker(&currentLock);
    if (current && current->abandon())
        current->answered.release();
}

void SendImageThread::run()
{
    const int total = int(imageData.size());
    const int chunk = chunkSize();
    bool result = true;
    int sent = 0;
    while (sent < total) {
        const int n = std::min(chunk, total - sent);
        auto handOff = QSharedPointer<RawWriteHandOff>::create();
        {
            QMutexLocker locker(&currentLock);
            current = handOff;
        }
        // Checked after publishing the hand-off, so that a stop either sees it or is seen here.
        if (stopped) {
            result = false;
            break;
        }
        emit sendRawData(imageData.mid(sent, n), handOff);
        if (!handOff->answered.tryAcquire(1, ChunkAnswerMs)) {
            if (handOff->abandon()) {
                result = false;
                break;
            }
            // The writer claimed the chunk before the limit; its write is bounded.
            handOff->answered.acquire();
        }
        if (handOff->state == RawWriteHandOff::Abandoned) {
            result = false;
            break;
        }
        sent += std::clamp(int(handOff->written), 0, n);
        if (!handOff->ok) {
            result = false;
            break;
        }
    }
    {
        QMutexLocker locker(&currentLock);
        current.reset();
    }
    emit complete(result, sent);
}
