/*
 * Tests how the simulator takes raw byte blocks that follow certain commands. Those bytes are
 * stored whole in rawBlocks() instead of being parsed, so frames inside them get no reply, and
 * parsing resumes after the block. Each test sends the command with transmitPacket and the block
 * with writeRaw, records every reply's command, then checks the stored block's bytes, decoded
 * pixels and complete flag. A block can also end by idle timeout, and a test can add or remove the
 * per-command rules.
 */
#include <QtTest>

#include "simhost.h"

namespace {

// Lowest byte first, so u32le(7) gives 07 00 00 00.
QByteArray u32le(quint32 v)
{
    return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF) + char((v >> 16) & 0xFF) + char(v >> 24);
}

} // namespace

class TestSimRawBlocks : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        host.reset(new SimHost);
        QVERIFY(host->open());
        connect(&host->link, &hvPacketInterface::recievedPacket, this,
                [this](hvPacket_t p) { replies.append(p.command); });
    }
    void cleanup()
    {
        host.reset();
        replies.clear();
    }

    void blockTakenWholeAndUnanswered_data()
    {
        // Each row holds the command, its data, the raw block sent after it, and the pixels the
        // block should decode to, left empty where pixels are not checked.
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QByteArray>("pixels");

        // Valid version requests and pings inside the block would be answered if it were parsed.
        const QByteArray version = SimModule::frame(0x01, QByteArray());
        const QByteArray ping = SimModule::frame(0x00, "x");

        QByteArray plain = version + ping + version;
        plain.append(QByteArray(30 - plain.size(), '\x11'));
        QTest::newRow("913 grey") << 0x28 << QByteArray::fromHex("020000000a03") << plain << QByteArray();

        // 100 zeros, the four bytes of a version request as pixels, one escaped 0x04, 95 runs of 0x27.
        const QByteArray rle = QByteArray::fromHex("046400") + version + QByteArray::fromHex("08045f27");
        // 100 + 4 + 1 + 95 gives 200 pixels.
        const QByteArray pixels = QByteArray(100, '\0') + version + QByteArray(1, '\x04') + QByteArray(95, '\x27');
        QTest::newRow("913 run-length") << 0x28 << QByteArray::fromHex("02040000140a") << rle << pixels;

        QByteArray file = ping.repeated(60);
        QTest::newRow("71 full form") << 0x2A
                                      << (QByteArray::fromHex("03000000000000000001") + QByteArray::fromHex("1400")
                                          + QByteArray::fromHex("0f00") + u32le(quint32(file.size())))
                                      << file << QByteArray();
        // The block is two cut-off frames of 3 and 4 bytes, which together match the length field
        // of 7.
        QTest::newRow("71 reload form") << 0x2A << (QByteArray::fromHex("0300") + u32le(7)) << version.left(3) + version.left(4)
                                        << QByteArray();
    }

    void blockTakenWholeAndUnanswered()
    {
        QFETCH(int, command);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, block);
        QFETCH(QByteArray, pixels);

        hvPacket_t packet = makePacket(uint8_t(command), data);
        QVERIFY(host->link.transmitPacket(&packet));
        // The block comes in two writes; the second carries the ping that follows it.
        const int half = int(block.size() / 2);
        QVERIFY(host->link.writeRaw(reinterpret_cast<const uint8_t *>(block.constData()), half));
        // For a 30-byte block the writes are 15 bytes, then 15 more followed by the ping frame, so
        // the end of the block and the next frame share one write.
        const QByteArray tail = block.mid(half) + SimModule::frame(0x00, "after");
        QVERIFY(host->link.writeRaw(reinterpret_cast<const uint8_t *>(tail.constData()), int(tail.size())));

        // The trailing ping is answered with 0x40. The exact list shows the command was answered
        // with 0x40 added and that no frame inside the block got a reply.
        QTRY_VERIFY(replies.contains(0x40));
        QCOMPARE(replies, (QList<uint8_t>{uint8_t(command | 0x40), 0x40}));
        const QList<SimFrame> frames = host->sim.receivedFrames();
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames[1].data, QByteArray("after"));

        const QList<SimRawBlock> blocks = host->sim.rawBlocks().blocks();
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(int(blocks[0].after.command), command);
        QCOMPARE(blocks[0].after.data, data);
        QCOMPARE(blocks[0].bytes, block);
        QCOMPARE(blocks[0].pixels, pixels);
        QVERIFY(blocks[0].complete);
    }

    void emptyImageTakesNoBytes()
    {
        // No bytes follow this command. The ping after it being answered shows nothing was held
        // back for the block, which still counts as complete.
        hvPacket_t packet = makePacket(0x28, QByteArray::fromHex("020000000005"));
        QVERIFY(host->link.transmitPacket(&packet));
        QCOMPARE(ask(host->link, 0x00, "p").result, int(hvPacketInterface::Reply));
        QCOMPARE(host->sim.rawBlocks().completeCount(), 1);
        QVERIFY(host->sim.rawBlocks().blocks()[0].bytes.isEmpty());
    }

    void stalledBlockEndsAfterIdleTimeout()
    {
        // The block declares 100 bytes but only 10 are sent, so it can end only when no bytes
        // arrive for the idle timeout of 200.
        host->sim.rawBlocks().setIdleTimeout(200);
        hvPacket_t packet = makePacket(0x2A, QByteArray::fromHex("0300") + u32le(100));
        QVERIFY(host->link.transmitPacket(&packet));
        QVERIFY(host->link.writeRaw(reinterpret_cast<const uint8_t *>("0123456789"), 10));
        QTRY_VERIFY(host->sim.rawBlocks().blocks().value(0).bytes.size() == 10);
        QTRY_VERIFY(!host->sim.rawBlocks().active());

        // Once the block has ended, a ping is parsed and answered again. The partial block stays
        // recorded but is not counted as complete.
        QCOMPARE(ask(host->link, 0x00, "p").result, int(hvPacketInterface::Reply));
        const SimRawBlock block = host->sim.rawBlocks().blocks().value(0);
        QCOMPARE(block.bytes, QByteArray("0123456789"));
        QVERIFY(!block.complete);
        QCOMPARE(host->sim.rawBlocks().completeCount(), 0);
    }

    void rulesSetByTest()
    {
        // The block length is the first data byte, or 0 when the frame has no data.
        host->sim.rawBlocks().setRule(0x30, [](const SimFrame &f) {
            return SimRawBlockSpec::fixed(f.data.isEmpty() ? 0 : uint8_t(f.data[0]));
        });
        host->sim.rawBlocks().setRule(0x28, {});
        const QByteArray version = SimModule::frame(0x01, QByteArray());
        const QByteArray stream = SimModule::frame(0x30, QByteArray(1, char(version.size()))) + version
                                  + SimModule::frame(0x28, QByteArray::fromHex("020000000101")) + version;
        // A single write carries the whole stream, so only the rules decide where the block ends.
        QVERIFY(host->link.writeRaw(reinterpret_cast<const uint8_t *>(stream.constData()), int(stream.size())));

        // The first version request is the 0x30 block; the one after the image command, whose
        // rule was removed, is a packet again.
        QTRY_VERIFY(replies.contains(0x41));
        QCOMPARE(host->sim.frameCount(0x01), 1);
        QCOMPARE(host->sim.rawBlocks().completeCount(), 1);
        QCOMPARE(host->sim.rawBlocks().blocks()[0].bytes, version);
    }

private:
    std::unique_ptr<SimHost> host;
    QList<uint8_t> replies;
};

QTEST_MAIN(TestSimRawBlocks)
#include "tst_simrawblocks.moc"
