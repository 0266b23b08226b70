#include <QtTest>

#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include <numeric>

#include "floodframes.h"
#include "floodgate/surgetestworker.h"
#include "hvserialcoms.h"
#include "moduledisplay.h"
#include "simflood.h"
#include "simmodule.h"
#include "stalledpeer.h"

// The pings the simulated module received, in order.
static QList<QByteArray> pingsSeen(const SimModule &sim)
{
    QList<QByteArray> pings;
    for (const SimFrame &f : sim.receivedFrames())
        if (f.command == 0x00)
            pings << f.data;
    return pings;
}

static quint64 sequenceOf(const QByteArray &data)
{
    quint64 sequence = 0;
    for (int i = 0; i < 8; ++i)
        sequence |= quint64(uint8_t(data[i])) << (8 * i);
    return sequence;
}

static TestConfig makeConfig(int rate, int minSize, int maxSize, int timeoutMs, int durationSec)
{
    TestConfig config;
    config.packetsPerSecond = rate;
    config.minDataSize = minSize;
    config.maxDataSize = maxSize;
    config.timeoutMs = timeoutMs;
    config.durationSec = durationSec;
    return config;
}

class TestSurgeTestWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<TestStats>("TestStats");
        qRegisterMetaType<TestConfig>("TestConfig");
    }

    void init()
    {
        sim.reset(new SimModule);
        QVERIFY(sim->isValid());
        display.reset(new ModuleDisplay);
        display->attach(sim.get());
        worker.reset(new SurgeTestWorker);
        log.clear();
        errors.clear();
        stats = TestStats();
        // Each batch is taken at once, so every line arrives as soon as it is made.
        connect(worker.get(), &SurgeTestWorker::logLines, this, [this](const QList<LogLine> &lines) {
            for (const LogLine &line : lines)
                log << line.type + QStringLiteral(": ") + line.msg;
            if (worker) // not while it is being destroyed
                worker->logLinesTaken();
        });
        connect(worker.get(), &SurgeTestWorker::errorOccurred, this, [this](const QString &error) { errors << error; });
        connect(worker.get(), &SurgeTestWorker::statisticsUpdated, this, [this](const TestStats &s) { stats = s; });
    }
    void cleanup()
    {
        worker.reset();
        sim.reset();
    }

    void connectFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("error");
        QTest::newRow("no name") << QString() << 115200 << "Connection failed: No port name specified";
        QTest::newRow("57600") << QString("sim") << 57600 << "Connection failed: Invalid baud rate";
        QTest::newRow("missing") << QString("/nonexistent/ttyHV7") << 115200
                                 << "Connection failed: Failed to open port - may be in use or doesn't exist";
    }
    void connectFailures()
    {
        QFETCH(QString, path);
        QFETCH(int, rate);
        QFETCH(QString, error);
        QSignalSpy changes(worker.get(), &SurgeTestWorker::connectionChanged);
        worker->connectToPort(path == QLatin1String("sim") ? sim->devicePath() : path, rate);
        QCOMPARE(errors, QStringList{error});
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toBool(), false);
        QCOMPARE(sim->receivedBytes(), QByteArray());

        worker->startTest(TestConfig());
        QCOMPARE(errors.last(), QStringLiteral("Cannot start test: Not connected to a port"));
        QCOMPARE(sim->receivedBytes(), QByteArray());
    }

    void connectClearsAndKeepsStatusLines()
    {
        QSignalSpy changes(worker.get(), &SurgeTestWorker::connectionChanged);
        worker->connectToPort(sim->devicePath(), 115200);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toBool(), true);
        QTRY_COMPARE(display->clearCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(display->row(1), QStringLiteral("Ready"), 5000);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(display->row(0)).hasMatch());

        worker->connectToPort(sim->devicePath(), 115200);
        QVERIFY(log.contains(QStringLiteral("WARNING: Already connected. Disconnect first.")));
        worker->disconnectPort();
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(1).at(0).toBool(), false);
        QVERIFY(log.contains(QStringLiteral("INFO: Disconnected from port")));
    }

    // A clean run: every ping echoed, sizes within the configured range (at least the 8
    // sequence bytes), sequence numbers from 0 without gaps. Sizes that no packet can hold are
    // brought into range by the worker itself, whoever configured them.
    void cleanRun_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("minSize");
        QTest::addColumn<int>("maxSize");
        QTest::addColumn<int>("shortest");
        QTest::addColumn<int>("longest");
        QTest::newRow("mixed sizes") << 40 << 1 << 124 << 8 << 124;
        QTest::newRow("empty config gives 8 bytes") << 40 << 0 << 0 << 8 << 8;
        QTest::newRow("ten bytes") << 40 << 10 << 10 << 10 << 10;
        QTest::newRow("maximal") << 40 << 124 << 124 << 124 << 124;
        QTest::newRow("maximum beyond a packet") << 40 << 1 << 300 << 8 << 124;
        QTest::newRow("both beyond a packet") << 40 << 200 << 255 << 124 << 124;
        QTest::newRow("negative") << 40 << -20 << -1 << 8 << 8;
        QTest::newRow("minimum above maximum") << 40 << 100 << 20 << 100 << 100;
    }
    void cleanRun()
    {
        QFETCH(int, rate);
        QFETCH(int, minSize);
        QFETCH(int, maxSize);
        QFETCH(int, shortest);
        QFETCH(int, longest);
        worker->connectToPort(sim->devicePath(), 115200);
        QSignalSpy done(worker.get(), &SurgeTestWorker::testCompleted);
        worker->startTest(makeConfig(rate, minSize, maxSize, 500, 1));
        worker->startTest(makeConfig(rate, minSize, maxSize, 500, 1));
        QVERIFY(log.contains(QStringLiteral("WARNING: Test already running")));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 10000);

        QVERIFY(stats.packetsSent >= quint64(rate * 8 / 10));
        QCOMPARE(stats.packetsReceived, stats.packetsSent);
        QCOMPARE(stats.packetsLost, 0u);
        QCOMPARE(stats.successRate, 100.0);
        QVERIFY(stats.minLatency <= stats.avgLatency);
        QVERIFY(stats.avgLatency <= stats.maxLatency);
        QVERIFY(stats.maxLatency <= 500);
        QVERIFY(stats.startTime > 0);

        const QList<QByteArray> pings = pingsSeen(*sim);
        QCOMPARE(quint64(pings.size()), stats.packetsSent);
        for (int i = 0; i < pings.size(); ++i) {
            QCOMPARE(sequenceOf(pings[i]), quint64(i));
            QVERIFY(pings[i].size() >= shortest);
            QVERIFY(pings[i].size() <= longest);
        }
        QVERIFY(log.contains(QStringLiteral("INFO: Test duration reached")));
        QVERIFY(log.contains(QStringLiteral("INFO: Test stopped. Sent: %1, Received: %1, Lost: 0, Success: 100.0%")
                                 .arg(stats.packetsSent)));
        QCOMPARE(log.filter(QRegularExpression(QStringLiteral("^SUCCESS: Packet 0: \\d+ms$"))).size(), 1);
    }

    // The send interval must follow the configured rate, not a whole-millisecond interval.
    void achievedRateFollowsConfiguredRate_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("duration");
        QTest::newRow("3 per second") << 3 << 2;
        QTest::newRow("600 per second") << 600 << 1;
    }
    void achievedRateFollowsConfiguredRate()
    {
        QFETCH(int, rate);
        QFETCH(int, duration);
        worker->connectToPort(sim->devicePath(), 115200);
        QSignalSpy done(worker.get(), &SurgeTestWorker::testCompleted);
        worker->startTest(makeConfig(rate, 8, 8, 1000, duration));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 15000);
        const int expected = rate * duration;
        QVERIFY2(stats.packetsSent <= quint64(expected + expected / 50 + 1), qPrintable(QString::number(stats.packetsSent)));
        QVERIFY2(stats.packetsSent >= quint64(expected * 7 / 10), qPrintable(QString::number(stats.packetsSent)));
        QCOMPARE(stats.packetsSent, stats.packetsReceived + stats.packetsLost);
    }

    // The module drops, corrupts or answers with an error a share of the pings: each such
    // ping is lost, every other one received, nothing counted twice.
    void faultSharesCountedExactly()
    {
        display->attach(sim.get(), false);
        sim->setFaultShares(0.1, 0.1, 0.0, 0.1, 0, 7);
        worker->connectToPort(sim->devicePath(), 115200);
        QSignalSpy done(worker.get(), &SurgeTestWorker::testCompleted);
        worker->startTest(makeConfig(100, 8, 8, 200, 1));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 10000);

        const quint64 faults = quint64(sim->droppedReplies() + sim->corruptedReplies() + sim->erroredReplies());
        QVERIFY(sim->droppedReplies() > 0 && sim->corruptedReplies() > 0 && sim->erroredReplies() > 0);
        QCOMPARE(stats.packetsLost, faults);
        QCOMPARE(stats.packetsReceived, stats.packetsSent - faults);
        QCOMPARE(quint64(pingsSeen(*sim).size()), stats.packetsSent);
        // The module's error reply is [interface 0, error 1]: the error code is the second byte.
        QCOMPARE(log.count(QStringLiteral("ERROR: Device error response: 0xc0, error code: 1")), sim->erroredReplies());
    }

    // Replies that come after their packet timed out are not counted again; replies that come
    // during the final wait of a stop are counted as received.
    void lateReplies()
    {
        sim->setFaultShares(0.0, 0.0, 0.3, 0.0, 400, 3);
        worker->connectToPort(sim->devicePath(), 115200);
        QSignalSpy done(worker.get(), &SurgeTestWorker::testCompleted);
        worker->startTest(makeConfig(50, 8, 40, 100, 1));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 10000);
        QCOMPARE(stats.packetsSent, stats.packetsReceived + stats.packetsLost);
        QVERIFY(stats.packetsLost > 0);
        QVERIFY(stats.packetsLost <= quint64(sim->delayedReplies()));
        const int unknown = log.filter(QStringLiteral("Received reply for unknown sequence ID")).size();
        const int finalLosses = log.filter(QStringLiteral("lost (final timeout)")).size();
        QVERIFY(unknown > 0);
        QVERIFY(quint64(unknown + finalLosses) <= stats.packetsLost + 1);
    }

    void repliesDuringStopAreReceived()
    {
        worker->connectToPort(sim->devicePath(), 115200);
        sim->setReplyDelay(600);
        QSignalSpy done(worker.get(), &SurgeTestWorker::testCompleted);
        worker->startTest(makeConfig(50, 8, 124, 1000, 0));
        QTRY_VERIFY(stats.packetsSent >= 10);
        worker->stopTest();
        QCOMPARE(done.size(), 1);
        QVERIFY(stats.packetsSent >= 10);
        QCOMPARE(stats.packetsLost, 0u);
        QCOMPARE(stats.packetsReceived, stats.packetsSent);
        QVERIFY(stats.minLatency >= 500);
    }

    void unusualReplies()
    {
        // The module mangles the echo of ping 3 and adds stray packets after ping 5.
        sim->setHandler(0x00, [](const SimFrame &request, QList<QByteArray> &out) {
            QByteArray echo = request.data;
            const quint64 sequence = sequenceOf(request.data);
            if (sequence == 3)
                echo[echo.size() - 1] = char(echo[echo.size() - 1] ^ 0x01);
            out.append(SimModule::frame(0x40, echo));
            if (sequence == 5) {
                out.append(SimModule::frame(0x40, QByteArray(7, '\x01')));
                out.append(SimModule::frame(0xC5, QByteArray()));
                out.append(SimModule::frame(0xC5, QByteArray("\x02", 1)));
                out.append(SimModule::frame(0xC5, QByteArray("\x01\x07", 2)));
                out.append(SimModule::frame(0xE7, QByteArray("\x04\x01\x09", 3)));
                out.append(SimModule::frame(0x81, QByteArray("k", 1)));
                out.append(SimModule::frame(0x47, QByteArray()));
            }
        });
        worker->connectToPort(sim->devicePath(), 115200);
        QSignalSpy done(worker.get(), &SurgeTestWorker::testCompleted);
        worker->startTest(makeConfig(20, 12, 12, 300, 0));
        QTRY_VERIFY(stats.packetsSent >= 8);
        worker->stopTest();
        QCOMPARE(done.size(), 1);

        QCOMPARE(stats.packetsLost, 1u);
        QCOMPARE(stats.packetsReceived, stats.packetsSent - 1);
        const QStringList expected = {
            "ERROR: Packet 3: Data mismatch! Expected 12 bytes, got 12",
            "WARNING: Received reply with insufficient data",
            "ERROR: Device error response: 0xc5, error code: 0",
            "ERROR: Device error response: 0xc5, error code: 7",
            "ERROR: Device error response: 0xe7, error code: 9",
            "INFO: Device report: 0x81",
            "WARNING: Received unexpected packet with command: 0x47",
        };
        for (const QString &line : expected)
            QVERIFY2(log.contains(line), qPrintable(line + "\n" + log.join("\n")));
        QCOMPARE(log.count(QStringLiteral("ERROR: Device error response: 0xc5, error code: 0")), 2);
    }

    // The module stops answering: sending pauses at 1000 pending, once; the module then
    // vanishes, which ends the test with every packet counted and an error.
    void pauseAtPendingCapThenVanish()
    {
        sim->setSilent(true);
        worker->connectToPort(sim->devicePath(), 115200);
        QSignalSpy done(worker.get(), &SurgeTestWorker::testCompleted);
        QSignalSpy changes(worker.get(), &SurgeTestWorker::connectionChanged);
        worker->startTest(makeConfig(1000, 8, 8, 5000, 0));
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("WARNING: Too many pending packets (1000), pausing send")), 15000);
        QTest::qWait(300);
        QCOMPARE(stats.packetsSent, 1000u);
        QCOMPARE(log.count(QStringLiteral("WARNING: Too many pending packets (1000), pausing send")), 1);

        sim->vanish();
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 5000);
        QCOMPARE(errors, QStringList{"Connection lost: the port hung up or reported an error"});
        QCOMPARE(changes.last().at(0).toBool(), false);
        QCOMPARE(stats.packetsSent, 1000u);
        QCOMPARE(stats.packetsLost, 1000u);
        QCOMPARE(stats.packetsReceived, 0u);
    }

    void vanishMidTest()
    {
        worker->connectToPort(sim->devicePath(), 115200);
        QSignalSpy done(worker.get(), &SurgeTestWorker::testCompleted);
        worker->startTest(makeConfig(100, 1, 124, 500, 0));
        QTRY_VERIFY(stats.packetsReceived >= 20);
        sim->vanish();
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 5000);
        QCOMPARE(errors, QStringList{"Connection lost: the port hung up or reported an error"});
        QCOMPARE(stats.packetsSent, stats.packetsReceived + stats.packetsLost);
        // No timer keeps running against the closed port.
        const int lines = log.size();
        QTest::qWait(300);
        QCOMPARE(log.size(), lines);
    }

    // The device stops taking bytes in the middle of a flood: the test ends with an error after
    // the stall limit instead of holding the worker's thread in a write, every ping sent is
    // counted, and the worker still answers the window's next request promptly.
    void stalledDeviceEndsTest()
    {
        StalledPeer peer(std::chrono::seconds(30));
        QVERIFY(peer.isValid());
        QThread thread;
        SurgeTestWorker *stalled = new SurgeTestWorker;
        stalled->moveToThread(&thread);
        connect(&thread, &QThread::finished, stalled, &QObject::deleteLater);
        QStringList stalledLog;
        QStringList stalledErrors;
        TestStats last;
        int completed = 0;
        bool connected = false;
        // Signals still queued when the test ends go with this receiver, not to the gone locals.
        QObject receiver;
        connect(stalled, &SurgeTestWorker::logLines, &receiver, [&](const QList<LogLine> &lines) {
            for (const LogLine &line : lines)
                stalledLog << line.type + QStringLiteral(": ") + line.msg;
            QMetaObject::invokeMethod(stalled, "logLinesTaken", Qt::QueuedConnection);
        });
        connect(stalled, &SurgeTestWorker::errorOccurred, &receiver, [&](const QString &error) { stalledErrors << error; });
        connect(stalled, &SurgeTestWorker::statisticsUpdated, &receiver, [&](const TestStats &s) { last = s; });
        connect(stalled, &SurgeTestWorker::testCompleted, &receiver, [&] { ++completed; });
        connect(stalled, &SurgeTestWorker::connectionChanged, &receiver, [&](bool on) { connected = on; });
        thread.start();
        const auto stop = qScopeGuard([&] {
            peer.hangUp();
            thread.quit();
            thread.wait();
        });

        QMetaObject::invokeMethod(stalled, "connectToPort", Qt::QueuedConnection, Q_ARG(QString, peer.devicePath()),
                                  Q_ARG(int, 115200));
        QTRY_VERIFY(connected);
        QMetaObject::invokeMethod(stalled, "startTest", Qt::QueuedConnection,
                                  Q_ARG(TestConfig, makeConfig(1000, 124, 124, 500, 0)));
        QTRY_COMPARE_WITH_TIMEOUT(completed, 1, hvSerialComs::WriteStallMs + 8000);
        QCOMPARE(stalledErrors, QStringList{QStringLiteral("Sending stalled: the port took no bytes for %1 ms; test stopped")
                                                .arg(hvSerialComs::WriteStallMs)});
        QCOMPARE(stalledLog.filter(QStringLiteral("ERROR: Failed to send packet")).size(), 1);
        QVERIFY(last.packetsSent > 0);
        QCOMPARE(last.packetsReceived, 0u);
        QCOMPARE(last.packetsLost, last.packetsSent);

        // The status lines keep stalling, one write per round at most, so a disconnect goes through.
        QElapsedTimer clock;
        clock.start();
        QMetaObject::invokeMethod(stalled, "disconnectPort", Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(!connected, 2 * hvSerialComs::WriteStallMs + 5000);
        QVERIFY(clock.elapsed() < 2 * hvSerialComs::WriteStallMs + 5000);
        QCOMPARE(completed, 1);
    }

    void statusLinesDuringTest()
    {
        sim->setFaultShares(0.2, 0.0, 0.0, 0.0, 0, 11);
        display->attach(sim.get(), false);
        worker->connectToPort(sim->devicePath(), 115200);
        worker->startTest(makeConfig(50, 8, 8, 100, 0));
        QTRY_VERIFY_WITH_TIMEOUT(!display->written().filter(QRegularExpression(QStringLiteral("^3:Lost:\\d+$"))).isEmpty(), 5000);
        QVERIFY(!display->written().filter(QRegularExpression(QStringLiteral("^1:Tx:\\d+ Rx:\\d+$"))).isEmpty());
        QVERIFY(!display->written().filter(QRegularExpression(QStringLiteral("^2:OK:\\d+% \\d+ms$"))).isEmpty());
        worker->stopTest();
    }

    // A module floods the line with packets nobody asked for. While the receiver takes no batch
    // the worker hands out at most two and stops reading once the lines waiting reach their
    // limit, so nothing grows without bound; once the batches are taken every line comes, once
    // and in order, and the test still stops.
    void floodIsLoggedInBoundedBatches()
    {
        QObject::disconnect(worker.get(), &SurgeTestWorker::logLines, this, nullptr);
        QList<QList<LogLine>> batches;
        bool taking = false;
        // Lines that come after the test (the worker's own clean-up) go with this receiver.
        QObject receiver;
        connect(worker.get(), &SurgeTestWorker::logLines, &receiver, [&](const QList<LogLine> &lines) {
            batches << lines;
            if (taking)
                QMetaObject::invokeMethod(worker.get(), "logLinesTaken", Qt::QueuedConnection);
        });
        worker->connectToPort(sim->devicePath(), 115200);
        QSignalSpy done(worker.get(), &SurgeTestWorker::testCompleted);
        worker->startTest(makeConfig(50, 8, 8, 5000, 0));
        constexpr qint64 count = 100000;
        SimFlood flood(sim->reports(), floodFrame, 2000000, count);

        // Long enough for the whole flood to pass, were the worker to read on.
        QTest::qWait(1500);
        const int held = std::accumulate(batches.begin(), batches.end(), 0,
                                         [](int sum, const QList<LogLine> &b) { return sum + int(b.size()); });
        QVERIFY2(batches.size() <= SurgeTestWorker::MaxBatchesOut, qPrintable(QString::number(batches.size())));
        QVERIFY2(held <= SurgeTestWorker::MaxBatchesOut * (SurgeTestWorker::MaxWaitingLines + SurgeTestWorker::MaxPacketsPerPoll + 100),
                 qPrintable(QString::number(held)));
        QVERIFY2(flood.framesSent() < count, qPrintable(QString::number(flood.framesSent())));

        taking = true;
        for (int i = 0; i < batches.size(); ++i)
            QMetaObject::invokeMethod(worker.get(), "logLinesTaken", Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(flood.finished(), 60000);
        auto floodLines = [&] {
            QStringList lines;
            for (const QList<LogLine> &batch : std::as_const(batches))
                for (const LogLine &line : batch)
                    if (isFloodLine(line.type + QStringLiteral(": ") + line.msg))
                        lines << line.type + QStringLiteral(": ") + line.msg;
            return lines;
        };
        QTRY_COMPARE_WITH_TIMEOUT(floodLines().size(), int(count), 60000);
        worker->stopTest();
        QCOMPARE(done.size(), 1);

        const QStringList lines = floodLines();
        for (int i = 0; i < count; ++i)
            QVERIFY2(lines[i] == floodLine(i), qPrintable(QStringLiteral("%1: %2").arg(i).arg(lines[i])));
        QVERIFY(batches.size() > 2);
        QVERIFY(batches.last().last().msg.startsWith(QLatin1String("Test stopped. Sent: ")));
        QCOMPARE(stats.packetsSent, stats.packetsReceived + stats.packetsLost);
    }

    // A module that answers no ping and floods the line without end, and a receiver that takes
    // no batch: the stop's wait hands out a bounded number of lines rather than all it could
    // read in its time, ends once it can read no more, and counts every ping lost.
    void stopUnderEndlessFloodStaysBounded()
    {
        QObject::disconnect(worker.get(), &SurgeTestWorker::logLines, this, nullptr);
        QList<QList<LogLine>> batches;
        QObject receiver;
        connect(worker.get(), &SurgeTestWorker::logLines, &receiver, [&](const QList<LogLine> &lines) { batches << lines; });
        sim->setSilent(true);
        worker->connectToPort(sim->devicePath(), 115200);
        QSignalSpy done(worker.get(), &SurgeTestWorker::testCompleted);
        constexpr int timeoutMs = 5000;
        worker->startTest(makeConfig(100, 8, 8, timeoutMs, 0));
        // No ping goes out while the worker holds back its reading: the pings come first, then
        // the flood, until the worker holds back with its batches out.
        QTRY_VERIFY(stats.packetsSent >= 20);
        SimFlood flood(sim->reports(), floodFrame, 1000000);
        QTRY_VERIFY(batches.size() >= SurgeTestWorker::MaxBatchesOut);

        QElapsedTimer clock;
        clock.start();
        worker->stopTest();
        const qint64 took = clock.elapsed();
        QCOMPARE(done.size(), 1);
        flood.stop();
        // A stop that read all it could would wait out its limit of two time-outs and a half
        // second; one that ends when it can read no more ends before that, however slow the
        // machine is.
        QVERIFY2(took < 2 * timeoutMs + 500, qPrintable(QStringLiteral("the stop took %1 ms").arg(took)));
        QVERIFY(stats.packetsSent >= 20);
        QCOMPARE(stats.packetsLost, stats.packetsSent);
        // The last batch holds the losses and the summary.
        QVERIFY2(batches.size() <= SurgeTestWorker::MaxBatchesOutAtStop + 1, qPrintable(QString::number(batches.size())));
        const int handed = std::accumulate(batches.begin(), batches.end(), 0,
                                           [](int sum, const QList<LogLine> &b) { return sum + int(b.size()); });
        const int bound = (SurgeTestWorker::MaxBatchesOutAtStop + 1)
                              * (SurgeTestWorker::MaxWaitingLines + SurgeTestWorker::MaxPacketsPerPoll)
                          + SurgeTestWorker::MaxPending + 100;
        QVERIFY2(handed <= bound, qPrintable(QString::number(handed)));
        QVERIFY(batches.last().last().msg.startsWith(QLatin1String("Test stopped. Sent: ")));
    }

    // The module echoes every ping while it floods the line with reports, and the receiver of
    // the log is held up, so the worker is holding back its reading when the test ends: the end
    // still reads the replies, counts none of them lost and comes at once, and the lines read
    // meanwhile follow in order, before the summary. A hold-up longer than the time-out costs
    // no ping either: the time the worker held back its reading is no ping's waiting time.
    void endUnderFloodWhileHeldBack_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("holdMs");
        QTest::newRow("stop") << QStringLiteral("stopTest") << 5000 << 1000;
        QTest::newRow("clean-up") << QStringLiteral("cleanup") << 5000 << 1000;
        QTest::newRow("stop, held past the time-out") << QStringLiteral("stopTest") << 1000 << 2000;
    }
    void endUnderFloodWhileHeldBack()
    {
        QFETCH(QString, end);
        QFETCH(int, timeoutMs);
        QFETCH(int, holdMs);
        // The hold-up need not catch the worker at its limit every time: a few rounds make sure.
        for (int round = 0; round < 3; ++round) {
            endUnderFloodRound(end.toLatin1(), timeoutMs, holdMs);
            if (QTest::currentTestFailed())
                return;
        }
    }

private:
    void endUnderFloodRound(const QByteArray &end, int timeoutMs, int holdMs)
    {
        SimModule flooding;
        QVERIFY(flooding.isValid());
        QThread thread;
        SurgeTestWorker *held = new SurgeTestWorker;
        held->moveToThread(&thread);
        connect(&thread, &QThread::finished, held, &QObject::deleteLater);
        QStringList lines;
        TestStats last;
        int completed = 0;
        bool summaryLast = false;
        bool connected = false;
        // Signals still queued when the round ends go with this receiver, not to the gone locals.
        QObject receiver;
        connect(held, &SurgeTestWorker::logLines, &receiver, [&](const QList<LogLine> &batch) {
            for (const LogLine &line : batch)
                lines << line.type + QStringLiteral(": ") + line.msg;
            QMetaObject::invokeMethod(held, "logLinesTaken", Qt::QueuedConnection);
        });
        connect(held, &SurgeTestWorker::statisticsUpdated, &receiver, [&](const TestStats &s) { last = s; });
        connect(held, &SurgeTestWorker::testCompleted, &receiver, [&] {
            ++completed;
            summaryLast = !lines.isEmpty() && lines.last().startsWith(QLatin1String("INFO: Test stopped. Sent: "));
        });
        connect(held, &SurgeTestWorker::connectionChanged, &receiver, [&](bool on) { connected = on; });
        thread.start();
        std::unique_ptr<SimFlood> flood;
        const auto stop = qScopeGuard([&] {
            flood.reset();
            thread.quit();
            thread.wait();
        });

        QMetaObject::invokeMethod(held, "connectToPort", Qt::QueuedConnection, Q_ARG(QString, flooding.devicePath()),
                                  Q_ARG(int, 115200));
        QTRY_VERIFY(connected);
        QMetaObject::invokeMethod(held, "startTest", Qt::QueuedConnection,
                                  Q_ARG(TestConfig, makeConfig(100, 8, 124, timeoutMs, 0)));
        flood.reset(new SimFlood(flooding.reports(), floodFrame, 1000000));
        QTRY_VERIFY_WITH_TIMEOUT(flood->framesSent() >= 20000 && flooding.frameCount(0x00) >= 100, 20000);
        // The receiver's thread is busy: no batch is taken, and the worker soon holds back.
        QThread::msleep(holdMs);
        QElapsedTimer clock;
        clock.start();
        QMetaObject::invokeMethod(held, end.constData(), Qt::QueuedConnection);
        QTRY_COMPARE_WITH_TIMEOUT(completed, 1, 30000);
        const qint64 took = clock.elapsed();
        flood.reset();

        QVERIFY(last.packetsSent >= 100);
        QCOMPARE(last.packetsLost, 0u);
        QCOMPARE(last.packetsReceived, last.packetsSent);
        QCOMPARE(lines.count(QStringLiteral("INFO: Test stopped. Sent: %1, Received: %1, Lost: 0, Success: 100.0%")
                                 .arg(last.packetsSent)),
                 1);
        QVERIFY(summaryLast);
        // Within a second, with room to spare on a machine whose every core is busy.
        QVERIFY2(took < 3000, qPrintable(QStringLiteral("the end took %1 ms").arg(took)));
        QStringList floodLines;
        for (const QString &line : std::as_const(lines))
            if (isFloodLine(line))
                floodLines << line;
        QVERIFY(floodLines.size() >= 1000);
        for (int i = 0; i < floodLines.size(); ++i)
            QVERIFY2(floodLines[i] == floodLine(i), qPrintable(QStringLiteral("%1: %2").arg(i).arg(floodLines[i])));
    }

    std::unique_ptr<SimModule> sim;
    std::unique_ptr<ModuleDisplay> display;
    std::unique_ptr<SurgeTestWorker> worker;
    QStringList log;
    QStringList errors;
    TestStats stats;
};

QTEST_GUILESS_MAIN(TestSurgeTestWorker)
#include "tst_surgetestworker.moc"
