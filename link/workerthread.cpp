/*
 * Lets run() sleep in pause() on one mutex and wait condition that stop() sets and wakes, so a
 * stop from any thread ends a pause at once.
 */
#include "workerthread.h"

#include <QDeadlineTimer>

WorkerThread::WorkerThread(QObject *parent)
    : QThread(parent)
{
}

WorkerThread::~WorkerThread() { stopAndWait(); }

bool WorkerThread::isStopped() const
{
    QMutexLocker lock(&mutex);
    return stopped;
}

void WorkerThread::stopAndWait()
{
    stop();
    wait();
}

void WorkerThread::stop()
{
    QMutexLocker lock(&mutex);
    stopped = true;
    wakeUp.wakeAll();
}

bool WorkerThread::pause(int ms)
{
    QMutexLocker lock(&mutex);
    const QDeadlineTimer deadline(ms);
    // Looped so that a wake-up which is not a stop waits on until the deadline.
    while (!stopped && !deadline.hasExpired())
        wakeUp.wait(&mutex, deadline);
    return !stopped;
}
