// The stoppable worker thread: a stop ends a pause at once, and a worker destroyed with its
// owner while it waits is stopped and joined instead of aborting the program.
#include <QDialog>
#include <QElapsedTimer>
#include <QtTest>

#include <atomic>

#include "workerthread.h"

// Pauses until stopped; tells through a flag that outlives it when run() has returned.
class PausingWorker : public WorkerThread
{
public:
    PausingWorker(QObject *parent, int pauseMs, std::atomic<bool> *returned)
        : WorkerThread(parent)
        , pauseMs(pauseMs)
        , returned(returned)
    {
    }
    ~PausingWorker() override { stopAndWait(); }

    std::atomic<int> pauses { 0 };

protected:
    void run() override
    {
        while (pause(pauseMs))
            ++pauses;
        *returned = true;
    }

private:
    const int pauseMs;
    std::atomic<bool> *returned;
};

// Longer than any test may run: a worker that ends did not sleep it out.
static constexpr int EndlessMs = 3600 * 1000;

class TestWorkerThread : public QObject
{
    Q_OBJECT

private slots:
    void pausesRunOutWhileNotStopped()
    {
        std::atomic<bool> returned { false };
        PausingWorker worker(nullptr, 5, &returned);
        worker.start();
        QTRY_VERIFY(worker.pauses >= 3);
        QVERIFY(!returned);
        QVERIFY(!worker.isStopped());
    }

    void stopEndsPauseAtOnce()
    {
        std::atomic<bool> returned { false };
        PausingWorker worker(nullptr, EndlessMs, &returned);
        worker.start();
        QTRY_VERIFY(worker.isRunning());
        QTest::qWait(20);
        worker.stop();
        worker.stop();
        QVERIFY(worker.wait(10000));
        QVERIFY(returned);
        QCOMPARE(worker.pauses.load(), 0);
        QVERIFY(worker.isStopped());
    }

    void stoppedBeforeStart()
    {
        std::atomic<bool> returned { false };
        PausingWorker worker(nullptr, EndlessMs, &returned);
        worker.stop();
        worker.start();
        QVERIFY(worker.wait(10000));
        QVERIFY(returned);
        QCOMPARE(worker.pauses.load(), 0);
    }

    void ownerDestroyedWhileWorkerWaits()
    {
        std::atomic<bool> returned { false };
        auto *owner = new QDialog;
        auto *worker = new PausingWorker(owner, EndlessMs, &returned);
        worker->start();
        QTRY_VERIFY(worker->isRunning());
        QTest::qWait(20);
        QElapsedTimer clock;
        clock.start();
        delete owner;
        QVERIFY(returned);
        QVERIFY(clock.elapsed() < 10000);
    }
};

QTEST_MAIN(TestWorkerThread)
#include "tst_workerthread.moc"
