/*
 * Tests the simulator's periodic report streams. A stream is started with a period and a callback
 * that takes a tick number and returns the frames to send, and each packet reaching the host link
 * is recorded. The tests check first-report timing, tick order and the mean period. They also
 * check that streams run side by side and stop singly or all at once, and that a SimFlood arrives
 * whole or goes quiet on stop.
 */
#include <QtTest>

#include "simflood.h"
#include "simhost.h"

#include <mutex>

// Builds a 0x80 frame carrying the index as a four-byte little-endian payload, so arrival order
// can be checked.
static QByteArray numbered(qint64 index)
{
    QByteArray data(4, Qt::Uninitialized);
    qToLittleEndian(quint32(index), data.data());
    return SimModule::frame(0x80, data);
}

class TestSimReports : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        host.reset(new SimHost);
        QVERIFY(host->open());
        connect(&host->link, &hvPacketInterface::recievedPacket, this, [this](hvPacket_t p) { arrived.append(p); });
    }
    void cleanup()
    {
        host.reset();
        arrived.clear();
    }

    void reportsArriveAtTheirPeriod()
    {
        constexpr int period = 100;
        // The callback writes calls and the test body reads it, so both hold this lock.
        std::mutex lock;
        QList<qint64> calls;
        QElapsedTimer clock;
        clock.start();
        // This guard is declared after the locals the callback captures, so the stream stops
        // before they go out of scope, even when a check fails.
        const auto stop = qScopeGuard([this] { host->sim.reports().stopAll(); });
        host->sim.reports().start(period, [&](int tick) {
            std::lock_guard<std::mutex> guard(lock);
            calls.append(clock.elapsed());
            return QList<QByteArray>{SimModule::frame(0x80, QByteArray(1, char(tick)))};
        });

        QTRY_VERIFY_WITH_TIMEOUT(arrived.size() >= 6, 10000);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(arrived[i].command, uint8_t(0x80));
            // Ticks count from 0, so the i-th report carries the byte i.
            QCOMPARE(packetPayload(arrived[i]), QByteArray(1, char(i)));
        }
        std::lock_guard<std::mutex> guard(lock);
        // The first comes one period after the start, then one a period on average; a busy
        // machine may only make them late.
        QVERIFY2(calls[0] >= period - 5, qPrintable(QString::number(calls[0])));
        // For example, calls at 101 and 612 give a mean of 102.2, which lies inside 95 to 200.
        const double mean = double(calls[5] - calls[0]) / 5;
        QVERIFY2(mean >= period * 0.95 && mean <= period * 2, qPrintable(QString::number(mean)));
    }

    void streamsRunSideBySideAndStop()
    {
        // The callbacks increment these counters while the test body reads them.
        std::atomic<int> keys{0}, adc{0}, ticks{0};
        const auto stop = qScopeGuard([this] { host->sim.reports().stopAll(); });
        const int keyStream = host->sim.reports().start(20, [&](int) {
            ++keys;
            return QList<QByteArray>{SimModule::frame(0x80, "k")};
        });
        host->sim.reports().start(30, [&](int tick) {
            ++adc;
            // A tick may send nothing, or several frames.
            if (tick % 2)
                return QList<QByteArray>();
            return QList<QByteArray>{SimModule::frame(0x8E, "a"), SimModule::frame(0x8E, "b")};
        });
        QTRY_VERIFY(keys >= 3 && adc >= 3);

        host->sim.reports().stop(keyStream);
        const int keysAtStop = keys;
        const int adcAtStop = adc;
        // Four more adc ticks give the key stream time to tick again if it were still running.
        QTRY_VERIFY(adc >= adcAtStop + 4);
        QCOMPARE(int(keys), keysAtStop);
        const int keyFrames = int(std::count_if(arrived.begin(), arrived.end(),
                                                [](const hvPacket_t &p) { return p.command == 0x80; }));
        // Key frames sent before the stop may still be in flight, so arrivals are bounded by the
        // count at stop rather than equal to it.
        QVERIFY(keyFrames <= keysAtStop);

        host->sim.reports().stopAll();
        const int adcAtStopAll = adc;
        // A new stream serves as the clock: the stopped ones stay still meanwhile.
        host->sim.reports().start(10, [&](int) {
            ++ticks;
            return QList<QByteArray>();
        });
        // Twelve ticks of 10 span about four adc periods of 30.
        QTRY_VERIFY(ticks >= 12);
        QCOMPARE(int(adc), adcAtStopAll);
    }

    // Every frame of a finite flood arrives once, in order, and the flood then ends by itself.
    void finiteFloodArrivesWholeAndInOrder()
    {
        constexpr qint64 count = 3000;
        // The count argument makes the flood end by itself. framesSent and bytesSent must then
        // equal the count and count times the frame size, since every frame has the same size.
        SimFlood flood(host->sim.reports(), numbered, 200000, count);
        QTRY_VERIFY_WITH_TIMEOUT(flood.finished(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), int(count), 20000);
        for (int i = 0; i < arrived.size(); ++i)
            QCOMPARE(qFromLittleEndian<quint32>(arrived[i].data), quint32(i));
        QCOMPARE(flood.framesSent(), count);
        QCOMPARE(flood.bytesSent(), count * numbered(0).size());
        QTest::qWait(50);
        QCOMPARE(arrived.size(), int(count));
    }

    // An endless flood sends nothing more once stopped.
    void stoppedFloodFallsSilent()
    {
        SimFlood flood(host->sim.reports(), numbered, 100000);
        QTRY_VERIFY(arrived.size() >= 100);
        // sent is read after stop, so it is the final total that arrivals must reach and then
        // keep.
        flood.stop();
        const qint64 sent = flood.framesSent();
        QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), int(sent), 10000);
        QTest::qWait(50);
        QCOMPARE(flood.framesSent(), sent);
        QCOMPARE(arrived.size(), int(sent));
    }

private:
    std::unique_ptr<SimHost> host;
    QList<hvPacket_t> arrived;
};

QTEST_MAIN(TestSimReports)
#include "tst_simreports.moc"
