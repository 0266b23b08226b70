/*
 * Checks the simulated module in two ways: in-process through SimHost, and as the standalone hvsim
 * program reached over the device path it prints first. The in-process tests cover changing the
 * version text at runtime and the byte layout of error frames. The program tests cover a served
 * folder, fan readback after power is set, and the exit status for a missing folder.
 */
#include <QtTest>

#include "bytesof.h"
#include "simfanspeed.h"
#include "simhost.h"

// Starts the standalone module and returns the device path it prints, or an empty text.
static QString startHvsim(QProcess &hvsim, const QStringList &arguments)
{
    // Waits up to 10 s for a whole line. A program that starts but prints nothing yields an empty
    // text, which the callers treat as a failure.
    hvsim.start(QStringLiteral(HVSIM_PATH), arguments);
    if (!hvsim.waitForStarted() || !QTest::qWaitFor([&hvsim] { return hvsim.canReadLine(); }, 10000))
        return QString();
    return QString::fromLocal8Bit(hvsim.readLine()).trimmed();
}

class TestSimModule : public QObject
{
    Q_OBJECT

private slots:
    void versionTextChangesWhileConnected()
    {
        SimHost host;
        QVERIFY(host.open());
        QCOMPARE(ask(host.link, 0x01).data, QByteArray("HVX761:h1.5,f2.1"));
        host.sim.setVersionText(QStringLiteral("HV071D5:h1.0,f1.9"));
        QCOMPARE(host.sim.versionText(), QStringLiteral("HV071D5:h1.0,f1.9"));
        QCOMPARE(ask(host.link, 0x01).data, QByteArray("HV071D5:h1.0,f1.9"));
    }

    void errorFrames()
    {
        // The expected frames carry the command with its top two bits set, so 0x27 becomes 0xE7.
        // The data is the second argument as a byte, a zero byte, then the third argument; a
        // second argument of -1 drops the leading byte, giving 00 02.
        QCOMPARE(SimModule::errorFrame(0x27, 3, 13), SimModule::frame(0xE7, QByteArray::fromHex("03000d")));
        QCOMPARE(SimModule::errorFrame(0x65, -1, 2), SimModule::frame(0xE5, QByteArray::fromHex("0002")));
    }

    void hvsimServesVersionAndDrives()
    {
        QTemporaryDir folder;
        QFile file(folder.path() + "/logo.bmp");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(130, 'x'));
        file.close();

        QProcess hvsim;
        const QString device = startHvsim(hvsim, {"--version", "HVX913:h1.2,f1.4", "--drive-b", folder.path()});
        QVERIFY(!device.isEmpty());
        {
            hvPacketInterface link(nullptr, device, 115200);
            QVERIFY(link.openPort());
            QCOMPARE(ask(link, 0x01).data, QByteArray("HVX913:h1.2,f1.4"));
            // The open reply ends in 82 00 00 00, the 130-byte file size in little-endian order.
            // The next request asks for 0x7b bytes, that is 123, and gets them back behind a 02.
            QCOMPARE(ask(link, 0x27, QByteArray("\x00\x01" "b:\\logo.bmp", 13)).data, QByteArray::fromHex("0082000000"));
            QCOMPARE(ask(link, 0x27, QByteArray("\x02\x7b", 2)).data, '\x02' + QByteArray(123, 'x'));
        }
        hvsim.terminate();
        QVERIFY(hvsim.waitForFinished(10000));
        QCOMPARE(hvsim.exitCode(), 0);
    }

    // The program's fans stand still until given power, then turn with it.
    void hvsimFansFollowPower()
    {
        QProcess hvsim;
        const QString device = startHvsim(hvsim, {"--version", "HVX913:h1.0,f1.5"});
        QVERIFY(!device.isEmpty());
        {
            hvPacketInterface link(nullptr, device, 115200);
            QVERIFY(link.openPort());
            // With no power set, both fans read as zeros. After power 83 and 100, each fan's six
            // bytes are its tach, its ticks as a little-endian 16-bit value, then three zeros.
            QCOMPARE(ask(link, 0x25, bytesOf({ 2, 0 })).data, bytesOf({ 2, 0 }) + QByteArray(12, 0));
            QCOMPARE(ask(link, 0x25, bytesOf({ 1, 0, 83, 0, 100, 0 })).data, bytesOf({ 1, 0 }));
            const SimFanSpeed turning = simFanSpeedAt(83);
            const SimFanSpeed full = simFanSpeedAt(100);
            QVERIFY(turning.tach > 3 && turning.tach < full.tach);
            QCOMPARE(ask(link, 0x25, bytesOf({ 2, 0 })).data,
                     bytesOf({ 2, 0, turning.tach, turning.ticks & 0xFF, turning.ticks >> 8, 0, 0, 0,
                               full.tach, full.ticks & 0xFF, full.ticks >> 8, 0, 0, 0 }));
        }
        hvsim.terminate();
        QVERIFY(hvsim.waitForFinished(10000));
    }

    void hvsimRefusesMissingFolder()
    {
        QProcess hvsim;
        hvsim.start(QStringLiteral(HVSIM_PATH), {"--drive-a", "/nonexistent/folder/for/hvsim"});
        QVERIFY(hvsim.waitForFinished(10000));
        QCOMPARE(hvsim.exitCode(), 2);
        QVERIFY(hvsim.readAllStandardError().contains("/nonexistent/folder/for/hvsim"));
    }
};

QTEST_MAIN(TestSimModule)
#include "tst_simmodule.moc"
