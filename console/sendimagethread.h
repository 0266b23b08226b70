#ifndef SENDIMAGETHREAD_H
#define SENDIMAGETHREAD_H

#include <QByteArray>
#include <QMetaType>
#include <QMutex>
#include <QSemaphore>
#include <QSharedPointer>
#include <QThread>

#include <atomic>

class hvPacketInterface;

// One chunk handed from the image sender to the thread that writes it. Both sides hold it, so
// an answer that comes after the sender gave up finds it alive; whoever moves it out of
// Pending first decides whether the chunk is written or dropped.
class RawWriteHandOff
{
public:
    // The writer claims the chunk before writing; false: the sender gave up, write nothing.
    bool claim();
    // The write's result and how many of the chunk's bytes left.
    void finish(bool ok, int written);

private:
    friend class SendImageThread;
    enum State { Pending, Claimed, Written, Abandoned };
    bool abandon();

    std::atomic<int> state { Pending };
    std::atomic<bool> ok { false };
    std::atomic<int> written { 0 };
    QSemaphore answered;
};
Q_DECLARE_METATYPE(QSharedPointer<RawWriteHandOff>)

// Writes a handed-over chunk unframed to the link, waits with a limit for it to leave and
// answers the sender; a chunk that its sender gave up on (or none) is dropped.
void writeImageChunk(hvPacketInterface *link, const QByteArray &data, RawWriteHandOff *handOff);

// Hands an image's bytes chunk by chunk to the GUI thread, which writes them to the packet
// port, and waits for each write (at most ChunkAnswerMs, unless the writer has begun it) before
// the next. Reports the result and the count of bytes that left once, at the end.
class SendImageThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int ChunkAnswerMs = 1000;

    SendImageThread(QObject *parent, QByteArray data, int linkSpeed);
    ~SendImageThread() override;

    int linkSpeed() const { return speed; }
    int chunkSize() const;

    // Ends the transfer at once: a chunk not yet written is dropped and nothing further is
    // handed over. The caller then waits for the thread.
    void stop();

signals:
    void sendRawData(QByteArray data, QSharedPointer<RawWriteHandOff> handOff);
    void complete(bool ret, int sent);

protected:
    void run() override;

private:
    const QByteArray imageData;
    const int speed;
    std::atomic<bool> stopped { false };
    QMutex currentLock;
    QSharedPointer<RawWriteHandOff> current;
};

#endif
