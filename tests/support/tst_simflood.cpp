/*
 * Tests SimFlood against a fresh SimHost in each test. Every packet the host link receives is
 * appended to arrived. This lets a finite flood be checked for count, order and byte total, and an
 * endless one for silence after stop.
 */
#include <QtTest>

#include "simflood.h"
#include "simhost.h"

// Builds a 0x80 frame whose four-byte payload is the index as a little-endian uint32, so 258 gives
// 02 01 00 00 and each arrival shows its place.
static QByteArray numbered(qint64 index)
{
    QByteArray data(4, Qt::Uninitialized);
    qToLittleEndian(quint32(index), data.data());
    return SimModule::frame(0x80, data);
}

class TestSimFlood : public QObject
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
        // The host is destroyed first, so its link can add no packet to the list while it is being
        // cleared.
        host.reset();
        arrived.clear();
    }

    // Every frame of a finite flood arrives once, in order, and the flood then ends by itself.
    void finiteFloodArrivesWholeAndInOrder()
    {
        constexpr qint64 count = 3000;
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

QTEST_GUILESS_MAIN(TestSimFlood)
#include "tst_simflood.moc"
