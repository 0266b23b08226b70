#ifndef STOPPABLETHREAD_H
#define STOPPABLETHREAD_H

#include <QThread>

#include <atomic>

// A worker thread that its owner can stop: the owner sets the flag, the worker looks at it
// between its steps and while it rests, and stop() waits for run() to return. Subclasses call
// stop() in their own destructors, before their members go.
class StoppableThread : public QThread
{
    Q_OBJECT

public:
    using QThread::QThread;
    ~StoppableThread() override;

    void stop();
    bool stopRequested() const { return stopFlag.load(); }

protected:
    // Sleeps ms in slices of at most RestSliceMs; returns false as soon as a stop is requested.
    bool rest(int ms);

    static constexpr int RestSliceMs = 50;

private:
    std::atomic<bool> stopFlag { false };
};

#endif
