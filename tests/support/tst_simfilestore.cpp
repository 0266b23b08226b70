/*
 * Checks the simulated module's file command 0x27 against host folders. It covers opening,
 * writing, reading and closing files, how module paths map to host paths, and the error replies
 * for refused requests. It also covers injected faults, a false announced size and the storage
 * query. Each test opens a fresh SimHost, and files are seeded or checked directly on the host
 * through hostPath() and driveFolder(). Replies come as 0x67 on success, and as 0xE7 with
 * sub-command, a zero byte and a code on refusal.
 */
#include <QtTest>

#include "simhost.h"

namespace {

// Open is sub-command 0 followed by an option byte and the module path.
QByteArray openRequest(uint8_t option, const QByteArray &name) { return QByteArray(1, '\0') + char(option) + name; }

// Little-endian: 2c 01 00 00 at the offset gives 300.
quint32 u32At(const QByteArray &d, int at)
{
    return quint32(uint8_t(d[at])) | quint32(uint8_t(d[at + 1])) << 8 | quint32(uint8_t(d[at + 2])) << 16
           | quint32(uint8_t(d[at + 3])) << 24;
}

// Produces bytes 3, 10, 17 and on, wrapping at 256, so chunks taken at different offsets differ.
QByteArray pattern(int size)
{
    QByteArray b;
    for (int i = 0; i < size; ++i)
        b.append(char(i * 7 + 3));
    return b;
}

// Plain leaves both drives as set up, NoCardInB clears drive B's folder, and SmallA caps drive A
// at 107 bytes.
enum Setup { Plain, NoCardInB, SmallA };

} // namespace

class TestSimFileStore : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        host.reset(new SimHost);
        QVERIFY(host->open());
    }
    void cleanup()
    {
        host.reset();
    }

    void writeThenReadBack()
    {
        const QByteArray content = pattern(300);
        SimHostReply r = ask(host->link, 0x27, openRequest(2, "a:\\Logs\\Run.BIN"));
        QCOMPARE(r.command, uint8_t(0x67));
        QCOMPARE(host->sim.fileStore().openPath(), QStringLiteral("a:\\Logs\\Run.BIN"));
        // The 300 bytes go as writes of 123, 123 and 54 bytes, each sub-command 3 plus data,
        // within the 124 data bytes of a packet.
        for (int at = 0; at < content.size(); at += 123)
            QCOMPARE(ask(host->link, 0x27, '\x03' + content.mid(at, 123)).data, QByteArray("\x03"));
        QCOMPARE(ask(host->link, 0x27, QByteArray("\x00\x00", 2)).command, uint8_t(0x67));
        // Closing leaves no open path.
        QVERIFY(host->sim.fileStore().openPath().isEmpty());

        // On the host the name is kept in lower case; module paths find it in any case and with
        // either separator.
        QFile hostFile(host->sim.fileStore().driveFolder(SimFileStore::DriveA) + "/logs/run.bin");
        QVERIFY(hostFile.open(QIODevice::ReadOnly));
        QCOMPARE(hostFile.readAll(), content);

        // Option 1 opens for reading; the reply is the sub-command and the file size in four
        // bytes.
        r = ask(host->link, 0x27, openRequest(1, "A:/logs/run.bin"));
        QCOMPARE(r.command, uint8_t(0x67));
        QCOMPARE(r.data.size(), 5);
        QCOMPARE(u32At(r.data, 1), quint32(content.size()));
        QByteArray back;
        for (;;) {
            // Asks for 123 bytes; a full reply is 124 bytes, and the third reply of 1 + 54 bytes
            // ends the loop.
            r = ask(host->link, 0x27, QByteArray("\x02\x7b", 2));
            QCOMPARE(r.command, uint8_t(0x67));
            QVERIFY(!r.data.isEmpty());
            back.append(r.data.mid(1));
            if (r.data.size() < 124)
                break;
        }
        QCOMPARE(back, content);
        QCOMPARE(ask(host->link, 0x27, QByteArray("\x00\x00", 2)).command, uint8_t(0x67));
    }

    void appendKeepsContent()
    {
        QCOMPARE(ask(host->link, 0x27, openRequest(2, "b:/log.txt")).command, uint8_t(0x67));
        ask(host->link, 0x27, "\x03one");
        // Option 3 keeps the 3 bytes of "one" and reports that size, so the next write appends.
        QCOMPARE(ask(host->link, 0x27, openRequest(3, "b:/log.txt")).data, QByteArray::fromHex("0003000000"));
        ask(host->link, 0x27, "\x03two");
        QFile hostFile(host->sim.fileStore().hostPath("b:/log.txt"));
        QVERIFY(hostFile.open(QIODevice::ReadOnly));
        QCOMPARE(hostFile.readAll(), QByteArray("onetwo"));
    }

    void modulePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("below"); // drive letter and path below it; empty when refused
        QTest::newRow("console 71") << "a:\\logo.bmp" << "a/logo.bmp";
        QTest::newRow("designer") << "B:/Img/Logo.BMP" << "b/img/logo.bmp";
        QTest::newRow("no separator") << "b:name.bin" << "b/name.bin";
        // A path without a drive letter lands on drive A, even when it is rooted.
        QTest::newRow("no drive") << "name.bin" << "a/name.bin";
        QTest::newRow("rooted, no drive") << "/etc/passwd" << "a/etc/passwd";
        // The rows from here on are refused: parent or dot parts, an empty part, no name after the
        // drive, an empty path or an unknown drive.
        QTest::newRow("parent") << "a:\\..\\x" << "";
        QTest::newRow("parent inside") << "b:/img/../../x" << "";
        QTest::newRow("dot") << "a:/./x" << "";
        QTest::newRow("doubled separator") << "a://x" << "";
        QTest::newRow("drive only") << "a:" << "";
        QTest::newRow("drive and separator") << "a:\\" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("other drive") << "c:/x" << "";
    }

    void modulePaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, below);
        SimFileStore &store = host->sim.fileStore();
        QString expected;
        // For "b/img/logo.bmp" the expected path is drive B's folder followed by "/img/logo.bmp".
        if (!below.isEmpty())
            expected = store.driveFolder(below.startsWith('a') ? SimFileStore::DriveA : SimFileStore::DriveB)
                       + below.mid(1);
        QCOMPARE(store.hostPath(path), expected);
        if (below.isEmpty()) {
            // A refused path is answered like a missing file, with 00 00 0a.
            const SimHostReply r = ask(host->link, 0x27, openRequest(2, path.toUtf8()));
            QCOMPARE(r.command, uint8_t(0xE7));
            QCOMPARE(r.data, QByteArray::fromHex("00000a"));
        }
    }

    void refusals_data()
    {
        QTest::addColumn<int>("setup");
        QTest::addColumn<QList<QByteArray>>("before");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("error");
        // refusals() creates there.bin with the 7 bytes "content" on drive A before each row.
        const QByteArray open = openRequest(1, "a:\\there.bin");
        const QList<QByteArray> none;
        // With nothing open, read, write and close all get code 0x11.
        QTest::newRow("read, nothing open") << int(Plain) << none << QByteArray("\x02\x7b") << QByteArray::fromHex("020011");
        QTest::newRow("write, nothing open") << int(Plain) << none << QByteArray("\x03x") << QByteArray::fromHex("030011");
        QTest::newRow("close, nothing open") << int(Plain) << none << QByteArray("\x00\x00", 2) << QByteArray::fromHex("000011");
        QTest::newRow("closed twice") << int(Plain) << QList<QByteArray>{open, QByteArray("\x00\x00", 2)}
                                      << QByteArray("\x00\x00", 2) << QByteArray::fromHex("000011");
        QTest::newRow("missing file") << int(Plain) << none << openRequest(1, "a:\\absent.bin") << QByteArray::fromHex("00000a");
        // A file opened with option 1 refuses writes with 0d, and zero-length reads and writes get
        // 03.
        QTest::newRow("write to a file open for reading") << int(Plain) << QList<QByteArray>{open} << QByteArray("\x03x")
                                                         << QByteArray::fromHex("03000d");
        QTest::newRow("read of no bytes") << int(Plain) << QList<QByteArray>{open} << QByteArray("\x02\x00", 2)
                                          << QByteArray::fromHex("020003");
        QTest::newRow("write of no bytes") << int(Plain) << QList<QByteArray>{open} << QByteArray("\x03")
                                           << QByteArray::fromHex("030003");
        QTest::newRow("open option 4") << int(Plain) << none << openRequest(4, "a:\\there.bin") << QByteArray::fromHex("000003");
        QTest::newRow("open without option") << int(Plain) << none << QByteArray(1, '\0') << QByteArray::fromHex("000003");
        // Sub-command 1 has no handler, so it gets code 02.
        QTest::newRow("seek not served") << int(Plain) << none << QByteArray::fromHex("0100000000") << QByteArray::fromHex("010002");
        QTest::newRow("no sub-command") << int(Plain) << none << QByteArray() << QByteArray::fromHex("0003");
        QTest::newRow("no card") << int(NoCardInB) << none << openRequest(2, "b:\\new.bin") << QByteArray::fromHex("000008");
        QTest::newRow("no card, capacity") << int(NoCardInB) << none << QByteArray("\x07\x01") << QByteArray::fromHex("070008");
        // Drives 0 and 1 answer the capacity query, while drive 2 gets code 03.
        QTest::newRow("capacity of drive 2") << int(Plain) << none << QByteArray("\x07\x02") << QByteArray::fromHex("070003");
        // Drive A holds 107 bytes with there.bin's 7 in use, so the first 70-byte write leaves 30
        // free and the second is refused with 1a.
        QTest::newRow("storage full") << int(SmallA) << QList<QByteArray>{openRequest(2, "a:\\big.bin"), '\x03' + pattern(70)}
                                      << '\x03' + pattern(70) << QByteArray::fromHex("03001a");
    }

    void refusals()
    {
        QFETCH(int, setup);
        QFETCH(QList<QByteArray>, before);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, error);
        QFile there(host->sim.fileStore().hostPath("a:\\there.bin"));
        QVERIFY(there.open(QIODevice::WriteOnly));
        there.write("content");
        there.close();
        // With drive B's folder cleared, requests on B get code 08.
        if (setup == NoCardInB)
            host->sim.fileStore().setDriveFolder(SimFileStore::DriveB, QString());
        if (setup == SmallA)
            host->sim.fileStore().setCapacity(SimFileStore::DriveA, 7 + 100);

        for (const QByteArray &b : before)
            QCOMPARE(ask(host->link, 0x27, b).command, uint8_t(0x67));
        const SimHostReply r = ask(host->link, 0x27, request);
        QCOMPARE(r.result, int(hvPacketInterface::ErrorReply));
        QCOMPARE(r.command, uint8_t(0xE7));
        QCOMPARE(r.data, error);
    }

    void injectedFaults_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("code");
        // `after` counts the requests of the kind that succeed before the fault; `code` is the
        // error sent, or NoReply for silence.
        QTest::newRow("open refused") << int(SimFileStore::Open) << 0 << 10;
        QTest::newRow("second read unanswered") << int(SimFileStore::Read) << 1 << int(SimFileStore::NoReply);
        QTest::newRow("third write fails") << int(SimFileStore::Write) << 2 << 13;
    }

    void injectedFaults()
    {
        QFETCH(int, op);
        QFETCH(int, after);
        QFETCH(int, code);
        QFile seed(host->sim.fileStore().hostPath("a:\\seed.bin"));
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.write(pattern(500));
        seed.close();
        host->sim.fileStore().setFault(SimFileStore::Op(op), after, uint8_t(code));

        const QByteArray request = op == SimFileStore::Open ? openRequest(1, "a:\\seed.bin")
                                   : op == SimFileStore::Read ? QByteArray("\x02\x7b")
                                                              : '\x03' + pattern(10);
        // Read and write faults need an open file: option 1 opens for reading, and option 2 opens
        // for writing and starts the 500-byte seed empty.
        if (op != SimFileStore::Open)
            QCOMPARE(ask(host->link, 0x27, openRequest(op == SimFileStore::Read ? 1 : 2, "a:\\seed.bin")).command,
                     uint8_t(0x67));
        for (int i = 0; i < after; ++i)
            QCOMPARE(ask(host->link, 0x27, request).command, uint8_t(0x67));
        // Every request of the kind fails from then on, and does nothing.
        for (int i = 0; i < 2; ++i) {
            const SimHostReply r = ask(host->link, 0x27, request, 300);
            if (code == SimFileStore::NoReply) {
                QCOMPARE(r.result, int(hvPacketInterface::Timeout));
            } else {
                QCOMPARE(r.command, uint8_t(0xE7));
                QCOMPARE(r.data, QByteArray(1, request[0]) + '\0' + char(code));
            }
        }
        // Two writes of 10 bytes before the fault leave 20 bytes, and the failed writes add
        // nothing.
        if (op == SimFileStore::Write)
            QCOMPARE(QFileInfo(seed.fileName()).size(), qint64(10 * after));

        host->sim.fileStore().clearFaults();
        // Once faults are cleared, the same request succeeds again.
        QCOMPARE(ask(host->link, 0x27, request).command, uint8_t(0x67));
    }

    void announcedSizeDiffers()
    {
        QFile seed(host->sim.fileStore().hostPath("b:\\short.bin"));
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.write(pattern(200));
        seed.close();
        host->sim.fileStore().setAnnouncedSizeDelta(50);
        // The announced size is the real 200 plus the delta, giving 250; a delta of -500 gives 0,
        // not a negative size.
        QCOMPARE(u32At(ask(host->link, 0x27, openRequest(1, "b:\\short.bin")).data, 1), 250u);
        host->sim.fileStore().setAnnouncedSizeDelta(-500);
        QCOMPARE(u32At(ask(host->link, 0x27, openRequest(1, "b:\\short.bin")).data, 1), 0u);
    }

    void storageInformation()
    {
        QFile seed(host->sim.fileStore().hostPath("a:/fonts/big.ttf"));
        QVERIFY(QDir().mkpath(QFileInfo(seed.fileName()).path()));
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.write(pattern(1000));
        seed.close();
        host->sim.fileStore().setCapacity(SimFileStore::DriveA, 5000);

        // Drive 0 is A: the capacity is 5000 at offset 2, and the free space at offset 6 is 5000
        // less the 1000-byte font, which is 4000.
        SimHostReply r = ask(host->link, 0x27, QByteArray("\x07\x00", 2));
        QCOMPARE(r.command, uint8_t(0x67));
        QCOMPARE(r.data.size(), 10);
        QCOMPARE(u32At(r.data, 2), 5000u);
        QCOMPARE(u32At(r.data, 6), 4000u);
        r = ask(host->link, 0x27, QByteArray("\x07\x01", 2));
        // Drive B reports its default capacity as both its capacity and its free space.
        QCOMPARE(u32At(r.data, 2), SimFileStore::DefaultCapacityB);
        QCOMPARE(u32At(r.data, 6), SimFileStore::DefaultCapacityB);
    }

    void servesAGivenFolder()
    {
        QTemporaryDir folder;
        QFile file(folder.path() + "/readme.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("hello");
        file.close();
        host->sim.fileStore().setDriveFolder(SimFileStore::DriveB, folder.path());
        // The file is found in the given folder whatever the case of its name, and its size is 5.
        QCOMPARE(ask(host->link, 0x27, openRequest(1, "b:\\README.TXT")).data, QByteArray::fromHex("0005000000"));
        // A read asking for 123 bytes returns only the 5 bytes the file has.
        QCOMPARE(ask(host->link, 0x27, QByteArray("\x02\x7b")).data, QByteArray("\x02hello"));
    }

private:
    std::unique_ptr<SimHost> host;
};

QTEST_MAIN(TestSimFileStore)
#include "tst_simfilestore.moc"
