#include <QtTest>

#include "simhost.h"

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
        hvsim.start(QStringLiteral(HVSIM_PATH),
                    {"--version", "HVX913:h1.2,f1.4", "--drive-b", folder.path()});
        QVERIFY(hvsim.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(hvsim.canReadLine(), 10000);
        const QString device = QString::fromLocal8Bit(hvsim.readLine()).trimmed();
        {
            hvPacketInterface link(nullptr, device, 115200);
            QVERIFY(link.openPort());
            QCOMPARE(ask(link, 0x01).data, QByteArray("HVX913:h1.2,f1.4"));
            QCOMPARE(ask(link, 0x27, QByteArray("\x00\x01" "b:\\logo.bmp", 13)).data, QByteArray::fromHex("0082000000"));
            QCOMPARE(ask(link, 0x27, QByteArray("\x02\x7b", 2)).data, '\x02' + QByteArray(123, 'x'));
        }
        hvsim.terminate();
        QVERIFY(hvsim.waitForFinished(10000));
        QCOMPARE(hvsim.exitCode(), 0);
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
