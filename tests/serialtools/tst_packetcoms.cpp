/*
 * Tests the packet layer hvPacketComs on top of an hvSerialComs port opened on a simulated
 * module's device. Each test sends packets out and checks the exact frames the module receives, or
 * feeds raw streams in through the module and checks which packets receivePacket returns and how
 * many bytes stay in the ring. init builds the module, port and packet layer in that order, and
 * cleanup tears them down in reverse. Reading is polled: helpers call receivePacket repeatedly
 * inside QTRY loops or waits, so serial data has time to arrive between calls.
 */
#include <QtTest>

#include <QRandomGenerator>

#include "hvpacketcoms.h"
#include "hvserialcoms.h"
#include "simmodule.h"
#include "testpackets.h"

class TestPacketComs : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        sim.reset(new SimModule);
        QVERIFY(sim->isValid());
        // Silent keeps the module from answering on its own, so the port carries only the bytes
        // each test sends.
        sim->setSilent(true);
        port.reset(new hvSerialComs(nullptr, QString(), 0));
        QVERIFY(port->openPort(sim->devicePath(), 115200));
        // The packet layer is given the port's raw pointer, which is why cleanup resets it before
        // the port.
        coms.reset(new hvPacketComs(nullptr, port.get()));
    }
    void cleanup()
    {
        coms.reset();
        port.reset();
        sim.reset();
    }

    void framesOnTheWire()
    {
        hvPacket_t empty = makePacket(0x06, QByteArray());
        QVERIFY(coms->transmitPacket(&empty));
        QTRY_COMPARE(sim->receivedBytes(), SimModule::frame(0x06, QByteArray()));
        // The CRC covers the command and length bytes, so an empty 0x06 packet is checked against
        // 06 00.
        QCOMPARE(empty.crc, SimModule::crc(QByteArray::fromHex("0600")));

        sim->clearReceived();
        hvPacket_t big = makePacket(0x1F, QByteArray(124, 'q'));
        // A length above the 124-byte maximum is cut back to 124 by transmitPacket, giving a
        // 128-byte frame: four bytes more than the payload.
        big.data_length = 200;
        QVERIFY(coms->transmitPacket(&big));
        QCOMPARE(int(big.data_length), 124);
        QTRY_COMPARE(sim->receivedBytes().size(), 128);
        QCOMPARE(sim->receivedBytes(), SimModule::frame(0x1F, QByteArray(124, 'q')));

        sim->clearReceived();
        QVERIFY(coms->sendRaw("\x01\x02\x03", 3));
        QTRY_COMPARE(sim->receivedBytes(), QByteArray("\x01\x02\x03"));

        // Once the port is closed, both packet and raw sends must report failure.
        port->closePort();
        QVERIFY(!coms->transmitPacket(&empty));
        QVERIFY(!coms->sendRaw("\x01", 1));
    }

    // What the stream holds, and what successive calls must give back (command:hex data).
    void parsing_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QStringList>("packets");
        QTest::addColumn<int>("left");

        const QByteArray ping = SimModule::frame(0x40, "abc");
        QTest::newRow("garbage before a packet") << QByteArray::fromHex("ffee0102") + ping << QStringList{"40:616263"} << 0;
        QTest::newRow("two packets in order") << ping + SimModule::frame(0x80, QByteArray("\x07", 1))
                                              << QStringList{"40:616263", "80:07"} << 0;
        QTest::newRow("empty packet") << SimModule::frame(0x46, QByteArray()) << QStringList{"46:"} << 0;
        // 0xfd (253) read as a length is above 124, so the parser must not treat 00 fd as a packet
        // start.
        QTest::newRow("length above 124 is no start") << QByteArray::fromHex("00fd") + ping << QStringList{"40:616263"} << 0;
        // The frame for "x" is 5 bytes; its last byte is replaced by 0x55 before a good packet
        // follows.
        QTest::newRow("bad crc skipped") << SimModule::frame(0x40, "x").left(4) + "\x55" + ping << QStringList{"40:616263"}
                                         << 0;
        // Command 0x40 with length 1 and one data byte but no CRC: all three bytes wait for more
        // input.
        QTest::newRow("three bytes stay") << QByteArray::fromHex("400100") << QStringList{} << 3;
        // Every length byte read here is 0xFF, so nothing ever starts a packet and only the newest
        // 128 bytes stay buffered.
        QTest::newRow("noise keeps the newest 128") << QByteArray(300, char(0xFF)) << QStringList{} << 128;
        QTest::newRow("maximal packet") << SimModule::frame(0x40, QByteArray(124, 'm'))
                                        << QStringList{"40:" + QString::fromLatin1(QByteArray(124, 'm').toHex())} << 0;
    }
    void parsing()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QStringList, packets);
        QFETCH(int, left);

        sim->sendRaw(stream);
        QStringList got;
        // collect runs on every retry and adds to got, so packets taken out on earlier tries still
        // count.
        QTRY_VERIFY((collect(&got), got == packets && int(coms->bufferedBytes()) == left));
        // The later wait and collect check that no extra packet turns up once the expected ones
        // have come out.
        QTest::qWait(50);
        collect(&got);
        QCOMPARE(got, packets);
        QCOMPARE(int(coms->bufferedBytes()), left);
    }

    void splitPacketComesWithItsLastByte()
    {
        const QByteArray frame = SimModule::frame(0x40, QByteArray(60, 's'));
        hvPacket_t p;
        sim->sendRaw(frame.left(30));
        bool got = false;
        // Retrying stops early if a packet appears; got is then checked to be false.
        QTRY_VERIFY((got = got || coms->receivePacket(&p), got || coms->bufferedBytes() == 30));
        QVERIFY(!got);
        sim->sendRaw(frame.mid(30, frame.size() - 31));
        // A 60-byte payload makes a 64-byte frame, so 63 bytes are held while the final byte is
        // still missing.
        QTRY_VERIFY((got = got || coms->receivePacket(&p), got || int(coms->bufferedBytes()) == frame.size() - 1));
        QVERIFY(!got);
        sim->sendRaw(frame.right(1));
        QTRY_VERIFY(got = got || coms->receivePacket(&p));
        QCOMPARE(packetPayload(p), QByteArray(60, 's'));
        QCOMPARE(coms->bufferedBytes(), 0u);
    }

    // Far more than the ring holds, all at once: the port keeps what the ring cannot take.
    void burstLargerThanRingLosesNothing()
    {
        QByteArray burst;
        for (int i = 0; i < 60; ++i)
            burst += SimModule::frame(0x40, QByteArray(124, char(i)));
        QVERIFY(burst.size() > 5 * int(hvPacketComs::RingSize));
        sim->sendRaw(burst);

        QList<int> seen;
        hvPacket_t p;
        QElapsedTimer clock;
        clock.start();
        while (seen.size() < 60 && clock.elapsed() < 10000) {
            if (coms->receivePacket(&p)) {
                QCOMPARE(int(p.data_length), 124);
                // Each packet's first data byte is its index in the burst, so this checks both
                // order and completeness.
                seen << int(p.data[0]);
            } else {
                QTest::qWait(5);
            }
        }
        QCOMPARE(seen.size(), 60);
        for (int i = 0; i < 60; ++i)
            QCOMPARE(seen.at(i), i);
    }

    void flushEmptiesTheRing()
    {
        sim->sendRaw(QByteArray::fromHex("400a01"));
        QStringList none;
        // Length 0x0a with only one data byte is incomplete, so all 3 bytes stay buffered until
        // the flush.
        QTRY_VERIFY((collect(&none), coms->bufferedBytes() == 3));
        coms->flushBuffer();
        QCOMPARE(coms->bufferedBytes(), 0u);
        sim->sendRaw(SimModule::frame(0x41, "v"));
        QStringList got;
        QTRY_VERIFY((collect(&got), !got.isEmpty()));
        QCOMPARE(got, QStringList{"41:76"});
    }

    // Random and mutated streams: every packet handed out is well formed and carries a
    // valid CRC, and the ring never holds more than its size.
    void fuzzedStreams()
    {
        // A fixed seed makes every run see the same streams.
        QRandomGenerator random(20261214);
        const QByteArray good = SimModule::frame(0x40, "fuzz") + SimModule::frame(0xC5, QByteArray("\x01\x02", 2));
        int packets = 0;
        for (int round = 0; round < 300; ++round) {
            QByteArray chunk;
            switch (round % 3) {
            case 0:
                // The third kind of chunk is a prefix of at most size minus one bytes, so it never
                // holds both packets whole.
                chunk.resize(int(random.bounded(1, 200)));
                for (char &c : chunk)
                    c = char(random.bounded(256));
                break;
            case 1:
                chunk = good;
                for (int flips = int(random.bounded(4)); flips > 0; --flips)
                    chunk[int(random.bounded(int(chunk.size())))] = char(random.bounded(256));
                break;
            default:
                chunk = good.left(int(random.bounded(int(good.size()))));
                break;
            }
            sim->sendRaw(chunk);
            hvPacket_t p;
            // Data may not have arrived yet; packets completed later are collected in later
            // rounds.
            for (int call = 0; call < 20; ++call) {
                if (!coms->receivePacket(&p))
                    continue;
                ++packets;
                QVERIFY(p.data_length <= HV_PACKET_MAX_DATA);
                // The CRC is recomputed over the struct's first data_length + 2 bytes: command,
                // length and payload.
                QCOMPARE(p.crc, SimModule::crc(QByteArray(reinterpret_cast<const char *>(&p), p.data_length + 2)));
            }
            QVERIFY(coms->bufferedBytes() <= hvPacketComs::RingSize);
        }
        QVERIFY(packets > 0);
    }

private:
    static QString describe(const hvPacket_t &p)
    {
        // Gives the command as two hex digits, then the payload in hex; for example, an empty 0x46
        // packet is "46:".
        return QStringLiteral("%1:%2").arg(p.command, 2, 16, QLatin1Char('0')).arg(QString::fromLatin1(packetPayload(p).toHex()));
    }

    void collect(QStringList *got)
    {
        hvPacket_t p;
        while (coms->receivePacket(&p))
            *got << describe(p);
    }

    std::unique_ptr<SimModule> sim;
    std::unique_ptr<hvSerialComs> port;
    std::unique_ptr<hvPacketComs> coms;
};

QTEST_GUILESS_MAIN(TestPacketComs)
#include "tst_packetcoms.moc"
