/*
 * Unit tests for the packet link layer: the CRC, framing a packet into wire bytes, splitting a
 * command byte into class and code, decoding error replies, the byte ring buffer, and the parser
 * that pulls frames out of that ring. The helpers frame packets with makePacket and packetFrame
 * and push the bytes into a ring, which parseReceived then drains one packet per call. Results are
 * checked against hand-written bytes, or against a plain queue for the ring. Each slot ending in
 * _data feeds rows to the slot of the same name, which runs once per row.
 */
#include <QtTest>

#include <random>

#include "hvpacket.h"
#include "hvpacketinterface.h"
#include "ringbuffer.h"
#include "testpackets.h"

// Registers QList<QByteArray> so that parser_data can use it as the type of a QTest data column.
Q_DECLARE_METATYPE(QList<QByteArray>)

static QByteArray wire(hvPacket_t p)
{
    // A buffer of HV_PACKET_MAX_FRAME bytes holds any frame, because packetFrame clamps the data
    // length; the framing test checks this.
    uint8_t frame[HV_PACKET_MAX_FRAME];
    // The packet is taken by value because packetFrame writes to it: it clamps data_length and
    // stores crc. The caller's packet stays unchanged.
    const int n = packetFrame(&p, frame);
    return QByteArray(reinterpret_cast<const char *>(frame), n);
}

static QByteArray wire(uint8_t command, const QByteArray &data) { return wire(makePacket(command, data)); }

static void push(RingBuffer *ring, const QByteArray &bytes)
{
    // Each byte must be accepted. A full ring fails the row instead of silently dropping input.
    for (char c : bytes)
        QVERIFY(ringBufferPush(ring, uint8_t(c)));
}

class TestPacket : public QObject
{
    Q_OBJECT

private slots:
    void crc_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("crc");
        // The CRC of the nine ASCII digits must equal 0x906E. Empty input gives 0.
        QTest::newRow("check value") << QByteArray("123456789") << 0x906E;
        QTest::newRow("no bytes") << QByteArray() << 0;
        // Two zero bytes are the command and length of an empty ping, so 0x0F47 reappears in
        // emptyPingBytes as the bytes 47 0f.
        QTest::newRow("empty ping") << QByteArray(2, '\0') << 0x0F47;
    }
    void crc()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, crc);
        QCOMPARE(int(packetCrc(bytes.constData(), uint16_t(bytes.size()))), crc);
    }

    void framing_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("frameLength");
        QTest::addColumn<int>("lengthAfter");
        QTest::newRow("ping, no data") << 0x00 << 0 << 4 << 0;
        QTest::newRow("one byte") << 0x1F << 1 << 5 << 1;
        // A frame is command, length, data, CRC low byte, CRC high byte, so a frame is four bytes
        // longer than its data. Any length above 124 is cut to 124, for example 200 gives a frame
        // of 128 bytes.
        QTest::newRow("largest") << 0x27 << 124 << 128 << 124;
        QTest::newRow("125 clamped") << 0x27 << 125 << 128 << 124;
        QTest::newRow("200 clamped") << 0x27 << 200 << 128 << 124;
        QTest::newRow("255 clamped") << 0x3F << 255 << 128 << 124;
    }
    void framing()
    {
        QFETCH(int, command);
        QFETCH(int, length);
        QFETCH(int, frameLength);
        QFETCH(int, lengthAfter);
        hvPacket_t p;
        p.command = uint8_t(command);
        p.data_length = uint8_t(length);
        // Every slot gets a known value, including slots past the given length, so that the frame
        // can be compared after clamping.
        for (int i = 0; i < HV_PACKET_MAX_DATA; ++i)
            p.data[i] = uint8_t(i * 7 + 1);
        uint8_t frame[HV_PACKET_MAX_FRAME];
        QCOMPARE(packetFrame(&p, frame), frameLength);
        QCOMPARE(int(p.data_length), lengthAfter);
        QCOMPARE(int(frame[0]), command);
        QCOMPARE(int(frame[1]), lengthAfter);
        QCOMPARE(memcmp(frame + 2, p.data, size_t(lengthAfter)), 0);
        // The CRC covers the command and length bytes plus the data, read straight from the start
        // of the struct. It therefore relies on command, data_length and data being laid out
        // together in that order.
        const uint16_t crc = packetCrc(&p, uint16_t(lengthAfter + 2));
        QCOMPARE(p.crc, crc);
        // The CRC is stored low byte first.
        QCOMPARE(int(frame[lengthAfter + 2]), crc & 0xFF);
        QCOMPARE(int(frame[lengthAfter + 3]), crc >> 8);
    }

    // Command 0, length 0, then CRC 0x0F47 in little-endian order.
    void emptyPingBytes() { QCOMPARE(wire(0x00, QByteArray()), QByteArray::fromHex("0000470f")); }

    void classes_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("cls");
        QTest::addColumn<int>("code");
        // The top two bits pick the class and the low six bits are the code. For example, 0xBE is
        // 10 111110, which gives a report with code 0x3E.
        QTest::newRow("command") << 0x27 << int(HV_CLASS_COMMAND) << 0x27;
        QTest::newRow("reply") << 0x67 << int(HV_CLASS_REPLY) << 0x27;
        QTest::newRow("report") << 0xA7 << int(HV_CLASS_REPORT) << 0x27;
        QTest::newRow("debug report") << 0xBE << int(HV_CLASS_REPORT) << 0x3E;
        QTest::newRow("error") << 0xE7 << int(HV_CLASS_ERROR) << 0x27;
    }
    void classes()
    {
        QFETCH(int, command);
        QFETCH(int, cls);
        QFETCH(int, code);
        QCOMPARE(int(packetClass(uint8_t(command))), cls);
        QCOMPARE(int(packetCode(uint8_t(command))), code);
    }

    void errorReply_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("sub");
        QTest::addColumn<int>("iface");
        QTest::addColumn<int>("error");
        // The data length alone chooses the layout: one byte is a sub-command, two bytes are
        // interface and error code, and three bytes are all three fields. Any other length is not
        // known, and fields that are absent read -1.
        QTest::newRow("sub-command") << QByteArray::fromHex("07") << true << 7 << -1 << -1;
        QTest::newRow("interface and code") << QByteArray::fromHex("0205") << true << -1 << 2 << 5;
        QTest::newRow("all three") << QByteArray::fromHex("090305") << true << 9 << 3 << 5;
        QTest::newRow("no layout") << QByteArray::fromHex("01020304") << false << -1 << -1 << -1;
        QTest::newRow("empty") << QByteArray() << false << -1 << -1 << -1;
    }
    void errorReply()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, known);
        QFETCH(int, sub);
        QFETCH(int, iface);
        QFETCH(int, error);
        const hvPacket_t p = makePacket(0xE7, data);
        // The struct is left uninitialised, so the -1 comparisons show that packetErrorReply fills
        // every field, even when it returns false.
        hvErrorReply e;
        QCOMPARE(packetErrorReply(&p, &e), known);
        QCOMPARE(e.subCommand, sub);
        QCOMPARE(e.interfaceId, iface);
        QCOMPARE(e.errorCode, error);
    }

    void ringBasics()
    {
        RingBuffer *ring = ringBufferCreate(4);
        uint8_t b = 0;
        QCOMPARE(ringBufferCount(ring), 0u);
        QVERIFY(ringBufferIsEmpty(ring));
        QVERIFY(!ringBufferPop(ring, &b));
        QVERIFY(!ringBufferPeek(ring, 0, &b));
        for (uint8_t i = 1; i <= 4; ++i)
            QVERIFY(ringBufferPush(ring, i));
        // With all four slots used, a fifth push fails rather than overwriting.
        QVERIFY(!ringBufferPush(ring, 5));
        QCOMPARE(ringBufferCount(ring), 4u);
        // Peek counts its offset from the oldest byte. Offset 3 is the newest byte, and offset 4
        // fails without removing anything.
        QVERIFY(ringBufferPeek(ring, 3, &b));
        QCOMPARE(int(b), 4);
        QVERIFY(!ringBufferPeek(ring, 4, &b));
        QCOMPARE(ringBufferCount(ring), 4u);
        QVERIFY(ringBufferPop(ring, &b));
        QCOMPARE(int(b), 1);
        ringBufferFree(ring);
    }

    // Alternating pushes and pops, checked against a plain queue, starting from counters near
    // 2^32 so that both pass the wrap; 1240 does not divide 2^32.
    void ringAcrossCounterWrap_data()
    {
        QTest::addColumn<uint>("size");
        QTest::addColumn<uint>("start");
        // The ring reports empty when its two counters are equal. Starting both counters just
        // below 2^32 makes the wrap happen within the first rounds. For size 3 the counters wrap
        // after two pushes.
        QTest::newRow("1240 near wrap") << 1240u << 0xFFFFFFFFu - 3000u;
        QTest::newRow("1240 just below") << 1240u << 0xFFFFFFFFu - 5u;
        QTest::newRow("1 MiB near wrap") << 1048576u << 0xFFFFFFFFu - 100u;
        QTest::newRow("size 3 near wrap") << 3u << 0xFFFFFFFFu - 1u;
    }
    void ringAcrossCounterWrap()
    {
        QFETCH(uint, size);
        QFETCH(uint, start);
        RingBuffer *ring = ringBufferCreate(size);
        ring->writeCount = ring->readCount = start;
        std::mt19937 random(3);
        QList<uint8_t> model;
        uint8_t next = 0;
        // Each round pushes between 0 and min(size, 3000) bytes. Small rings are therefore often
        // overfilled, and pushes that fail must match the model being full.
        const uint32_t most = qMin(size, 3000u) + 1;
        for (int round = 0; round < 3000; ++round) {
            const int pushes = int(random() % most);
            for (int i = 0; i < pushes; ++i) {
                const bool ok = ringBufferPush(ring, next);
                QCOMPARE(ok, uint32_t(model.size()) < size);
                if (ok)
                    model.append(next);
                // next advances even when a push fails, and it wraps at 256, so that byte order
                // checks still separate neighbouring values.
                ++next;
            }
            QCOMPARE(ringBufferCount(ring), uint32_t(model.size()));
            uint8_t b;
            // Every 97th slot is peeked, which keeps the 1 MiB case fast.
            for (int i = 0; i < model.size(); i += 97) {
                QVERIFY(ringBufferPeek(ring, uint32_t(i), &b));
                QCOMPARE(b, model.at(i));
            }
            // Between 0 and the whole content is popped, so the ring is sometimes drained to empty
            // across the wrap.
            const int pops = int(random() % (model.size() + 1));
            for (int i = 0; i < pops; ++i) {
                QVERIFY(ringBufferPop(ring, &b));
                QCOMPARE(b, model.takeFirst());
            }
        }
        ringBufferFree(ring);
    }

    void parser_data()
    {
        QTest::addColumn<QList<QByteArray>>("bursts");
        QTest::addColumn<QList<QByteArray>>("packets"); // command byte then data
        QTest::addColumn<int>("left");

        const QByteArray ping = wire(0x00, QByteArray());
        const QByteArray reply = wire(0x41, "HVX761:h1.5,f2.1");
        const QByteArray report = wire(0x80, QByteArray::fromHex("0102"));
        QByteArray badCrc = reply;
        // Flipping one bit of the CRC high byte leaves a frame that looks right but fails its CRC
        // check.
        badCrc[badCrc.size() - 1] = char(badCrc.at(badCrc.size() - 1) ^ 1);

        QTest::newRow("noise before a frame")
            << QList<QByteArray>{QByteArray::fromHex("ff") + ping} << QList<QByteArray>{QByteArray(1, '\0')} << 0;
        QTest::newRow("frame split over two pushes")
            << QList<QByteArray>{reply.left(7), reply.mid(7)} << QList<QByteArray>{"\x41HVX761:h1.5,f2.1"} << 0;
        QTest::newRow("back to back in order")
            << QList<QByteArray>{ping + report + reply}
            << QList<QByteArray>{QByteArray(1, '\0'), QByteArray::fromHex("800102"), "\x41HVX761:h1.5,f2.1"} << 0;
        // Length 0x7D (125) is above the 124-byte limit, so this header is never taken as a frame.
        // Of the 129 bytes, only the newest 128 stay in the ring.
        QTest::newRow("length 125 never accepted")
            << QList<QByteArray>{QByteArray::fromHex("017d") + QByteArray(125, 'x') + QByteArray(2, '\0')}
            << QList<QByteArray>{} << 128;
        QTest::newRow("bad CRC skipped, next frame found")
            << QList<QByteArray>{badCrc + ping} << QList<QByteArray>{QByteArray(1, '\0')} << 0;
        // 05 50 announces 80 data bytes that never arrive. The ping after it is still returned at
        // once, and the two stray bytes are dropped with it.
        QTest::newRow("incomplete candidate does not hide a frame")
            << QList<QByteArray>{QByteArray::fromHex("0550") + ping} << QList<QByteArray>{QByteArray(1, '\0')} << 0;
        // When no frame is found, the ring keeps at most the newest 128 bytes. A run of 100 bytes
        // is left whole.
        QTest::newRow("300 bytes of noise keep the newest 128")
            << QList<QByteArray>{QByteArray(300, char(0xFF))} << QList<QByteArray>{} << 128;
        QTest::newRow("100 bytes of noise all kept")
            << QList<QByteArray>{QByteArray(100, char(0xFF))} << QList<QByteArray>{} << 100;
        QTest::newRow("noise then a frame arriving slowly")
            << QList<QByteArray>{QByteArray(300, char(0xFF)), reply.left(3), reply.mid(3)}
            << QList<QByteArray>{"\x41HVX761:h1.5,f2.1"} << 0;
    }
    void parser()
    {
        QFETCH(QList<QByteArray>, bursts);
        QFETCH(QList<QByteArray>, packets);
        QFETCH(int, left);
        // Each burst is pushed whole before parsing, so RingSize must hold the largest burst of
        // 300 bytes for push to pass.
        RingBuffer *ring = ringBufferCreate(hvPacketInterface::RingSize);
        QList<QByteArray> found;
        for (const QByteArray &burst : bursts) {
            push(ring, burst);
            hvPacket_t p;
            // Parsing repeats until it returns false, so every frame in a burst is collected
            // before the next burst arrives.
            while (hvPacketInterface::parseReceived(ring, &p))
                found.append(QByteArray(1, char(p.command))
                             + QByteArray(reinterpret_cast<const char *>(p.data), p.data_length));
        }
        QCOMPARE(found, packets);
        QCOMPARE(int(ringBufferCount(ring)), left);
        ringBufferFree(ring);
    }

    // Random and mutated streams: the parser never returns a packet that fails the frame rule
    // and never lets the ring grow past what it was given.
    void parserFuzz()
    {
        std::mt19937 random(99);
        RingBuffer *ring = ringBufferCreate(4096);
        for (int round = 0; round < 3000; ++round) {
            QByteArray burst;
            // Kind 0 is random noise. Kind 1 is a valid frame with a random command and up to 124
            // data bytes. Kind 2 is the same kind of frame with one byte replaced at random.
            const int kind = int(random() % 3);
            if (kind == 0) {
                burst.resize(int(random() % 300));
                for (char &c : burst)
                    c = char(random());
            } else {
                QByteArray data(int(random() % 130), '\0');
                for (char &c : data)
                    c = char(random());
                burst = wire(uint8_t(random()), data.left(HV_PACKET_MAX_DATA));
                if (kind == 2 && !burst.isEmpty())
                    burst[int(random() % burst.size())] = char(random());
            }
            for (char c : burst)
                ringBufferPush(ring, uint8_t(c));
            hvPacket_t p;
            while (hvPacketInterface::parseReceived(ring, &p)) {
                QVERIFY(p.data_length <= HV_PACKET_MAX_DATA);
                // Every returned packet must carry its own valid CRC, whatever the input looked
                // like.
                QCOMPARE(packetCrc(&p, uint16_t(p.data_length + 2)), p.crc);
            }
            // After draining, the parser leaves no more than one maximum frame of unparsed bytes.
            QVERIFY(ringBufferCount(ring) <= HV_PACKET_MAX_FRAME);
        }
        ringBufferFree(ring);
    }
};

// Generates main, which runs every private slot. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestPacket)
#include "tst_packet.moc"
