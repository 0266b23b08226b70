/*
 * Drives an hvPacketInterface against a SimModule, which stands for the module at the far end of a
 * serial device path, and checks what the link does with it. The link writes the frames, raw bytes
 * and requests, and the module's recorded bytes show what arrived. The module also plays replies,
 * reports, noise, split or damaged frames and a hang-up, and the link's signals, getPacket and the
 * results of sendAndWait show how these were received. Each test gets a new module in init and
 * drops it in cleanup, so settings such as silence, handlers or a vanished peer never carry into
 * the next test. Several tests act from timers or signal handlers that run while sendAndWait is
 * still waiting, to check how the wait behaves when its state changes under it.
 */
#include <QtTest>

#include <poll.h>

#include "hvpacketinterface.h"
#include "simmodule.h"
#include "testpackets.h"
#include "threadcpu.h"

namespace {

// CPU time a wait may use once the application quits: far below the core's worth of its
// time limit that a loop turning without sleeping takes.
constexpr qint64 MaxQuitCpuNs = 300 * 1000 * 1000;

} // namespace

class TestPacketInterface : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test, so each one starts with a fresh module and none of the handlers or
    // switches that an earlier test set.
    void init()
    {
        sim.reset(new SimModule);
        // A module that could not be set up fails the test here, before any link tries to open its
        // path.
        QVERIFY(sim->isValid());
    }
    // Runs after every test, so the module is gone before init makes the next one.
    void cleanup() { sim.reset(); }

    // Checks the exact bytes the link writes for a framed packet and for raw data.
    void bytesOnTheWire()
    {
        hvPacketInterface link(nullptr, sim->devicePath(), 115200);
        QVERIFY(link.openPort());
        QVERIFY(link.isOpen());
        // With the module silent, receivedBytes holds only what the link wrote, with no reply
        // mixed in.
        sim->setSilent(true);

        hvPacket_t ping = makePacket(0x00);
        QVERIFY(link.transmitPacket(&ping));
        // A ping with no data is four bytes: the command, a zero length and the two CRC bytes in
        // the order shown.
        QTRY_COMPARE(sim->receivedBytes(), QByteArray::fromHex("0000470f"));

        sim->clearReceived();
        hvPacket_t big = makePacket(0x1F, QByteArray(124, 'a'));
        // The stated length is larger than the 124 bytes given; the test expects transmitPacket to
        // write 124 back into the packet.
        big.data_length = 200;
        QVERIFY(link.transmitPacket(&big));
        QCOMPARE(int(big.data_length), 124);
        // The CRC that transmitPacket stores in the packet covers the command byte, the length
        // byte and the data, in that order.
        QCOMPARE(big.crc, SimModule::crc(QByteArray(1, '\x1f') + char(124) + QByteArray(124, 'a')));
        QTRY_COMPARE(sim->receivedBytes(), SimModule::frame(0x1F, QByteArray(124, 'a')));

        sim->clearReceived();
        const uint8_t raw[] = {1, 2, 3, 0xFF};
        // writeRaw sends the bytes as they are, with no framing or CRC.
        QVERIFY(link.writeRaw(raw, 4));
        QTRY_COMPARE(sim->receivedBytes(), QByteArray::fromHex("010203ff"));
    }

    // One write holds a stray 0xff byte and then three frames; the events must come in the order
    // they happened.
    void receivedInArrivalOrder()
    {
        hvPacketInterface link(nullptr, sim->devicePath(), 115200);
        QVERIFY(link.openPort());
        QList<QString> events;
        // Both handlers append to one list, so the order of readyRead and recievedPacket emissions
        // is kept.
        connect(&link, &hvPacketInterface::readyRead, this,
                [&](qulonglong n) { events.append(QStringLiteral("ready %1").arg(n)); });
        connect(&link, &hvPacketInterface::recievedPacket, this,
                [&](hvPacket_t p) { events.append(QStringLiteral("packet %1").arg(p.command, 2, 16, QLatin1Char('0'))); });

        sim->sendRaw(QByteArray::fromHex("ff") + SimModule::frame(0x00, QByteArray()) + SimModule::frame(0x80, "k")
                     + SimModule::frame(0xBE, "debug"));
        // The stray byte yields no packet, so there are four events: a single readyRead carrying
        // 3, then the three packets in the order they were written.
        QTRY_COMPARE(events.size(), 4);
        QCOMPARE(events, (QList<QString>{"ready 3", "packet 00", "packet 80", "packet be"}));
    }

    // A reply that comes in two parts must not be handed out until its second part has come, even
    // with noise bytes before it.
    void splitFrameDeliveredAfterSecondPart()
    {
        hvPacketInterface link(nullptr, sim->devicePath(), 115200);
        QVERIFY(link.openPort());
        QSignalSpy spy(&link, &hvPacketInterface::recievedPacket);
        // The second part of each reply leaves at least 300 ms after the first.
        sim->setSplitReplies(true, 300);
        sim->setNoiseBeforeReply(QByteArray::fromHex("fffe01"));
        hvPacket_t ping = makePacket(0x00, "abc");
        QElapsedTimer clock;
        clock.start();
        QVERIFY(link.transmitPacket(&ping));
        QTest::qWait(150);
        // The second part leaves 300 ms after the first at the soonest; a test held up past that
        // has nothing to tell here.
        const int early = spy.count();
        if (clock.elapsed() < 300)
            QCOMPARE(early, 0);
        // The simulation answers command 0x00 with command 0x40 and the same data, so the reply
        // here is 0x40 carrying "abc".
        QTRY_COMPARE(spy.count(), 1);
        const hvPacket_t got = spy.at(0).at(0).value<hvPacket_t>();
        QCOMPARE(int(got.command), 0x40);
        QCOMPARE(packetPayload(got), QByteArray("abc"));
    }

    // Each row gives the request code, the code the module answers with (or -1 for silence) and
    // the result that sendAndWait must return.
    void sendAndWaitResults_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("answer"); // -1: module silent
        QTest::addColumn<int>("result");
        QTest::newRow("reply") << 0x05 << 0x45 << int(hvPacketInterface::Reply);
        QTest::newRow("error reply") << 0x05 << 0xC5 << int(hvPacketInterface::ErrorReply);
        QTest::newRow("report with the same code") << 0x05 << 0x85 << int(hvPacketInterface::Report);
        QTest::newRow("timeout") << 0x05 << -1 << int(hvPacketInterface::Timeout);
        // A request whose code is already in the 0x40 range is never matched, even by an answer
        // with exactly its own code.
        QTest::newRow("reply-class request never matches") << 0x45 << 0x45 << int(hvPacketInterface::Timeout);
    }
    // The module answers with an unrelated report 0x80 first and then the real answer, so
    // sendAndWait must pass over the report, hold it back and return only the answer.
    void sendAndWaitResults()
    {
        QFETCH(int, command);
        QFETCH(int, answer);
        QFETCH(int, result);
        hvPacketInterface link(nullptr, sim->devicePath(), 115200);
        QVERIFY(link.openPort());
        if (answer < 0)
            sim->setSilent(true);
        else
            sim->setHandler(uint8_t(command), [answer](const SimFrame &, QList<QByteArray> &out) {
                // This report comes before the answer and must not end the wait or be emitted
                // while the wait runs.
                out.append(SimModule::frame(0x80, "other"));
                out.append(SimModule::frame(uint8_t(answer), "ok"));
            });
        QSignalSpy received(&link, &hvPacketInterface::recievedPacket);
        hvPacket_t request = makePacket(uint8_t(command));
        hvPacket_t reply;
        quint64 us = 0;
        // 300 is the time-out, and us receives the time taken, which must be above zero when an
        // answer came.
        QCOMPARE(link.sendAndWait(&request, &reply, 300, &us), result);
        // No packet is emitted while the wait is running, not even the report that came before the
        // answer.
        QCOMPARE(received.count(), 0);
        if (result != hvPacketInterface::Timeout) {
            QCOMPARE(int(reply.command), answer);
            QCOMPARE(packetPayload(reply), QByteArray("ok"));
            QVERIFY(us > 0);
            // The unmatched report queued during the wait is handed out once the wait ends,
            // with no further serial input.
            QTRY_COMPARE(received.count(), 1);
            QCOMPARE(int(received.at(0).at(0).value<hvPacket_t>().command), 0x80);
        }
    }

    // A reply whose CRC is damaged on the line is never handed out as a packet.
    void corruptReplySkipped()
    {
        // Damaged CRCs first, then sound ones: the second request must get its own reply and not a
        // late copy of the first.
        hvPacketInterface link(nullptr, sim->devicePath(), 115200);
        QVERIFY(link.openPort());
        QSignalSpy received(&link, &hvPacketInterface::recievedPacket);
        sim->setCorruptCrc(true);
        hvPacket_t ping = makePacket(0x00, "lost");
        // The module's reply fails the CRC check, so the wait runs out; a null reply pointer is
        // accepted.
        QCOMPARE(link.sendAndWait(&ping, nullptr, 300), int(hvPacketInterface::Timeout));
        sim->setCorruptCrc(false);
        hvPacket_t again = makePacket(0x00, "found");
        hvPacket_t reply;
        QCOMPARE(link.sendAndWait(&again, &reply, 2000), int(hvPacketInterface::Reply));
        QCOMPARE(packetPayload(reply), QByteArray("found"));
        // Leaves time for a late emission of the damaged frame, which must never appear.
        QTest::qWait(50);
        QCOMPARE(received.count(), 0);
    }

    // The port is never opened here, so every way of sending must fail without waiting.
    void sendAndWaitWithoutPort()
    {
        hvPacketInterface link(nullptr, sim->devicePath(), 115200);
        hvPacket_t request = makePacket(0x00);
        // sendAndWait gives WriteFailed at once instead of waiting out its 100 time-out.
        QCOMPARE(link.sendAndWait(&request, nullptr, 100), int(hvPacketInterface::WriteFailed));
        QVERIFY(!link.transmitPacket(&request));
        QVERIFY(!link.writeRaw(request.data, 1));
    }

    // In the Designer edition packets are not emitted one by one; they queue for getPacket, and
    // readyRead still tells that input came.
    void designerEditionUsesGetPacket()
    {
        hvPacketInterface link(nullptr, sim->devicePath(), 115200, hvPacketInterface::Designer);
        QVERIFY(link.openPort());
        QSignalSpy ready(&link, &hvPacketInterface::readyRead);
        QSignalSpy received(&link, &hvPacketInterface::recievedPacket);
        sim->sendRaw(SimModule::frame(0x80, "a") + SimModule::frame(0x81, "b"));
        QList<int> got;
        // Takes every packet queued so far and returns how many have been taken in all.
        auto drain = [&] {
            hvPacket_t p;
            while (link.getPacket(&p))
                got.append(p.command);
            return got.size();
        };
        // QTRY_COMPARE calls drain again until both packets have been taken.
        QTRY_COMPARE(drain(), 2);
        QVERIFY(ready.count() >= 1);
        QCOMPARE(received.count(), 0);
        QCOMPARE(got, (QList<int>{0x80, 0x81}));

        hvPacket_t version = makePacket(0x01);
        hvPacket_t reply;
        QCOMPARE(link.sendAndWait(&version, &reply, 2000), int(hvPacketInterface::Reply));
        // The simulated module answers command 0x01 with this fixed text.
        QCOMPARE(packetPayload(reply), QByteArray("HVX761:h1.5,f2.1"));
    }

    // Closing twice does no harm, getPacket fails while closed, and the port can be opened again
    // and used.
    void openCloseReopen()
    {
        hvPacketInterface link(nullptr, sim->devicePath(), 115200);
        QVERIFY(link.openPort());
        link.closePort();
        link.closePort();
        QVERIFY(!link.isOpen());
        hvPacket_t p;
        QVERIFY(!link.getPacket(&p));
        // An empty name and a zero rate still open the port that was given to the constructor.
        QVERIFY(link.openPort(QString(), 0));
        QVERIFY(link.isOpen());
        hvPacket_t ping = makePacket(0x00, "again");
        hvPacket_t reply;
        QCOMPARE(link.sendAndWait(&ping, &reply, 2000), int(hvPacketInterface::Reply));
        QCOMPARE(packetPayload(reply), QByteArray("again"));
        // Opening a port that is already open succeeds and leaves it open.
        QVERIFY(link.openPort());
        QVERIFY(link.isOpen());
    }

    // A path that does not exist fails to open and leaves nothing to read.
    void portThatCannotOpen()
    {
        hvPacketInterface link(nullptr, QStringLiteral("/nonexistent/ttyHV9"), 115200);
        QVERIFY(!link.openPort());
        QVERIFY(!link.isOpen());
        hvPacket_t p;
        QVERIFY(!link.getPacket(&p));
    }

    // The module's side goes away, and portError must follow within 10 s.
    void peerVanishes()
    {
        hvPacketInterface link(nullptr, sim->devicePath(), 115200);
        QVERIFY(link.openPort());
        QSignalSpy errors(&link, &hvPacketInterface::portError);
        // The link does not close itself on error here; this connection closes it, and the test
        // checks that.
        connect(&link, &hvPacketInterface::portError, &link, &hvPacketInterface::closePort);
        sim->vanish();
        QTRY_VERIFY_WITH_TIMEOUT(errors.count() >= 1, 10000);
        QTRY_VERIFY(!link.isOpen());
    }

    // Both editions watch the port's errors: a module that hangs up while a request waits
    // ends the wait at once, long before its time-out, and is reported.
    void peerVanishesDuringWait_data()
    {
        QTest::addColumn<int>("edition");
        QTest::newRow("console") << int(hvPacketInterface::Console);
        QTest::newRow("designer") << int(hvPacketInterface::Designer);
    }
    // The module vanishes only once it has seen the request, so the hang-up lands inside the wait.
    void peerVanishesDuringWait()
    {
        QFETCH(int, edition);
        hvPacketInterface link(nullptr, sim->devicePath(), 115200, hvPacketInterface::Edition(edition));
        QVERIFY(link.openPort());
        QSignalSpy errors(&link, &hvPacketInterface::portError);
        // An atomic flag, set by the handler and both read and cleared by the timer, so vanish
        // runs once.
        std::atomic<bool> asked { false };
        sim->setHandler(0x00, [&asked](const SimFrame &, QList<QByteArray> &) { asked = true; });
        QTimer watcher;
        // Polls every 5 ms and makes the module vanish as soon as the request has come.
        connect(&watcher, &QTimer::timeout, this, [&] {
            if (asked.exchange(false))
                sim->vanish();
        });
        watcher.start(5);
        hvPacket_t ping = makePacket(0x00, "gone");
        hvPacket_t reply;
        // The 20000 time-out is far longer than the test, so PortClosed here shows the wait ended
        // because of the hang-up.
        QCOMPARE(link.sendAndWait(&ping, &reply, 20000), int(hvPacketInterface::PortClosed));
        QVERIFY(errors.count() >= 1);
        QVERIFY(!errors.at(0).at(0).toString().isEmpty());
    }

    // Closing the port from the handler of the first packet stops the two packets that came with
    // it from being delivered.
    void closedFromReceiver()
    {
        hvPacketInterface link(nullptr, sim->devicePath(), 115200);
        QVERIFY(link.openPort());
        int seen = 0;
        connect(&link, &hvPacketInterface::recievedPacket, this, [&](hvPacket_t) {
            ++seen;
            link.closePort();
        });
        sim->sendRaw(SimModule::frame(0x80, "a") + SimModule::frame(0x81, "b") + SimModule::frame(0x82, "c"));
        QTRY_COMPARE(seen, 1);
        // Gives any leftover packet time to be emitted; none must be.
        QTest::qWait(100);
        QCOMPARE(seen, 1);
        QVERIFY(!link.isOpen());
        QVERIFY(link.openPort());
    }

    // A handler that runs inside a wait may close the port, reopen it or delete the interface:
    // the wait ends at once with PortClosed, never takes a reply from a later opening, and the
    // deletion waits until the wait has returned.
    void endedDuringSendAndWait_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("action");
        const QStringList actions { "close", "reopen", "delete", "close and delete" };
        for (const QString &action : actions) {
            QTest::addRow("console, %s", qPrintable(action)) << int(hvPacketInterface::Console) << action;
            QTest::addRow("designer, %s", qPrintable(action)) << int(hvPacketInterface::Designer) << action;
        }
    }
    // A link on the heap, so it can be deleted while its own sendAndWait is still running.
    void endedDuringSendAndWait()
    {
        QFETCH(int, edition);
        QFETCH(QString, action);
        auto *link = new hvPacketInterface(nullptr, sim->devicePath(), 115200, hvPacketInterface::Edition(edition));
        // QPointer becomes null once the link is deleted, which shows when deleteLater took
        // effect.
        QPointer<hvPacketInterface> alive(link);
        QVERIFY(link->openPort());
        // The reply is held back 300 ms, so the 50 ms timer always fires during the wait.
        sim->setReplyDelay(300);
        // Using link as the timer's context drops the callback if the link is gone before it
        // fires.
        QTimer::singleShot(50, link, [link, action] {
            if (action != QLatin1String("delete"))
                link->closePort();
            if (action == QLatin1String("reopen"))
                QVERIFY(link->openPort());
            if (action.endsWith(QLatin1String("delete")))
                link->deleteLater();
        });
        hvPacket_t ping = makePacket(0x00, "first");
        hvPacket_t reply;
        // Every action ends the wait with PortClosed, including reopen, whose new opening must not
        // supply the reply.
        QCOMPARE(link->sendAndWait(&ping, &reply, 5000), int(hvPacketInterface::PortClosed));
        // Deletion is put off until the wait has returned, so the object is still alive here.
        QVERIFY(!alive.isNull());
        if (action.endsWith(QLatin1String("delete"))) {
            // The "delete" row never calls closePort, yet the port is expected closed once the
            // wait returns.
            QVERIFY(!link->isOpen());
            QTRY_VERIFY(alive.isNull());
            return;
        }
        // Only the reopen row leaves an open port; the others have no deleteLater pending, so the
        // test deletes the link itself.
        QCOMPARE(link->isOpen(), action == QLatin1String("reopen"));
        delete link;
    }

    // A call made inside a wait is refused without sending, and the outer wait keeps its state:
    // a report arriving after the refusal still stays queued until the outer wait ends.
    void nestedSendAndWaitRefused()
    {
        hvPacketInterface link(nullptr, sim->devicePath(), 115200);
        QVERIFY(link.openPort());
        // The delayed reply keeps the outer wait running when the timer fires at 50 ms.
        sim->setReplyDelay(300);
        QSignalSpy received(&link, &hvPacketInterface::recievedPacket);
        int nested = -1;
        // Runs inside the outer wait: the inner call must be refused, and then a report arrives
        // while the outer wait still runs.
        QTimer::singleShot(50, &link, [&] {
            hvPacket_t inner = makePacket(0x01);
            nested = link.sendAndWait(&inner, nullptr, 2000);
            sim->sendRaw(SimModule::frame(0x82, "temperature"));
        });
        hvPacket_t outer = makePacket(0x00, "outer");
        hvPacket_t reply;
        QCOMPARE(link.sendAndWait(&outer, &reply, 5000), int(hvPacketInterface::Reply));
        // The nested call is refused with WriteFailed, and the outer call still gets its own
        // reply.
        QCOMPARE(nested, int(hvPacketInterface::WriteFailed));
        QCOMPARE(packetPayload(reply), QByteArray("outer"));
        // The report stays queued until the outer wait has returned and is emitted only
        // afterwards.
        QCOMPARE(received.count(), 0);
        QTRY_COMPARE(received.count(), 1);
        // The refused request never reached the module.
        QCOMPARE(sim->frameCount(0x01), 0);

        // The refusal leaves nothing behind, and a new request afterwards works normally.
        hvPacket_t version = makePacket(0x01);
        QCOMPARE(link.sendAndWait(&version, &reply, 2000), int(hvPacketInterface::Reply));
    }

    // Once the application exits, every event loop returns at once: the wait ends then,
    // sleeping until it does, and still takes an answer that the port already holds. The port
    // closes, so nothing more goes out unheard.
    void quitEndsTheWait_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("module silent") << false;
        QTest::newRow("answer waiting in the port") << true;
    }
    // The wait runs inside the application's own loop and the application exits 50 ms later; the
    // wait must end without spinning, keep an answer already in the port, and close the port.
    void quitEndsTheWait()
    {
        QFETCH(bool, answered);
        hvPacketInterface link(nullptr, sim->devicePath(), 115200, hvPacketInterface::Designer);
        QVERIFY(link.openPort());
        sim->setSilent(true);
        // The serial port's descriptor, so that poll can check that the answer really sits in the
        // port.
        const int fd = int(link.findChild<QSerialPort *>()->handle());
        int result = -1;
        qint64 cpuNs = -1;
        hvPacket_t reply;
        // Starts the wait from inside QCoreApplication::exec, so exit happens while the wait is
        // running.
        QTimer::singleShot(0, &link, [&] {
            hvPacket_t ping = makePacket(0x00, "asked");
            const qint64 start = threadCpuNs();
            result = link.sendAndWait(&ping, &reply, 2000);
            cpuNs = threadCpuNs() - start;
        });
        int answerInPort = 1;
        QTimer::singleShot(50, &link, [&] {
            if (answered) {
                // The answer is in the port, but the event loop is held here and cannot read it.
                sim->sendRaw(SimModule::frame(0x40, "answer"));
                pollfd input = { fd, POLLIN, 0 };
                // poll returns 1 once the descriptor is readable and 0 if 5000 ms pass first.
                answerInPort = ::poll(&input, 1, 5000);
            }
            QCoreApplication::exit();
        });
        // As the application's own loop: its end leaves the event loops of later tests working.
        QCoreApplication::exec();

        // Stays 1 in the silent row, where poll is never called.
        QCOMPARE(answerInPort, 1);
        QCOMPARE(result, answered ? int(hvPacketInterface::Reply) : int(hvPacketInterface::PortClosed));
        if (answered)
            QCOMPARE(packetPayload(reply), QByteArray("answer"));
        // CPU time is measured on the waiting thread, so a wait that keeps turning after the exit
        // goes over the limit even though it does end.
        QVERIFY2(cpuNs >= 0 && cpuNs < MaxQuitCpuNs, qPrintable(QString::number(cpuNs)));
        QVERIFY(!link.isOpen());
        hvPacket_t next = makePacket(0x01);
        // After the quit the port is closed, so a new request fails without being sent.
        QCOMPARE(link.sendAndWait(&next, nullptr, 2000), int(hvPacketInterface::WriteFailed));
        QCOMPARE(sim->frameCount(0x01), 0);
    }

    // Every negative length is refused, INT_MIN included; zero is accepted and sends nothing.
    void writeRawRefusesNegativeLengths()
    {
        hvPacketInterface link(nullptr, sim->devicePath(), 115200);
        QVERIFY(link.openPort());
        sim->setSilent(true);
        const uint8_t raw[] = {1, 2, 3, 4};
        for (int length : {-1, -2, -4, INT_MIN})
            QVERIFY2(!link.writeRaw(raw, length), qPrintable(QString::number(length)));
        QVERIFY(link.writeRaw(raw, 0));
        QVERIFY(link.writeRaw(raw, 2));
        // Only the two bytes of the last call arrive, so the refused calls and the zero-length
        // call sent nothing.
        QTRY_COMPARE(sim->receivedBytes(), QByteArray::fromHex("0102"));
    }

private:
    // Owned here, replaced in init and released in cleanup.
    std::unique_ptr<SimModule> sim;
};

// Runs each private slot as a test, with init and cleanup around it and the _data slots supplying
// the rows.
QTEST_MAIN(TestPacketInterface)
#include "tst_packetinterface.moc"
