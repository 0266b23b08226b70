#ifndef SENDIMAGETHREAD_H
#define SENDIMAGETHREAD_H

#include <QByteArray>
#include <QThread>

#include <atomic>
#include <functional>

// Writes an image's bytes chunk by chunk straight to a line lent to it for the transfer (the
// window lends it the packet port), so that no chunk waits for another thread. Each chunk's
// write has its own limit; the first that fails ends the transfer. Reports the result and the
// count of bytes that left once, at the end.
class SendImageThread : public QThread
{
    Q_OBJECT

public:
    // Writes one chunk; false on a failure. *written gets the count of its bytes that left.
    using ChunkWrite = std::function<bool(const char *bytes, int length, qint64 *written)>;

    SendImageThread(QObject *parent, QByteArray data, int linkSpeed, ChunkWrite write);
    ~SendImageThread() override;

    int linkSpeed() const { return speed; }
    int chunkSize() const;

    // Ends the transfer before the next chunk; a write under way is ended by whoever lent the
    // line. The caller then waits for the thread.
    void stop();

signals:
    void complete(bool ret, int sent);

protected:
    void run() override;

private:
    const QByteArray imageData;
    const int speed;
    const ChunkWrite write;
    std::atomic<bool> stopped { false };
};

#endif
