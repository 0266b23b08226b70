#ifndef WORKERTHREAD_H
#define WORKERTHREAD_H

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

// A thread that its owner can stop at any moment: stop() ends the current pause at once, and
// stopAndWait() also joins the thread. Destroying a running QThread aborts the program, so the
// destructor stops and joins; a subclass whose run() uses members of its own calls stopAndWait()
// in its own destructor, before those members go.
class WorkerThread : public QThread
{
    Q_OBJECT

public:
    explicit WorkerThread(QObject *parent = nullptr);
    ~WorkerThread() override;

    bool isStopped() const;
    // Waits until run() has returned; run() sees the stop within one pause, so the wait needs no
    // limit of its own.
    void stopAndWait();

public slots:
    // Safe from any thread and more than once; a stopped worker stays stopped.
    void stop();

protected:
    // Sleeps up to ms milliseconds; returns false, at once, when the worker is or gets stopped.
    bool pause(int ms);

private:
    mutable QMutex mutex;
    QWaitCondition wakeUp;
    bool stopped = false;
};

#endif
