/*
 * Runs FirmwareTransferThread end to end against SimBootloader over a real serial port, feeding it
 * a generated image through a QBuffer. Transfer owns everything one run needs. Recorder collects
 * the thread's log lines and its finish signal under a mutex, because they are delivered on the
 * emitting thread while the test thread polls them. Each test configures the simulator, starts a
 * transfer and waits with QTRY for the finish. It then checks the result, the message, the log and
 * what the simulator received.
 */
#include <QtTest>

#include <QBuffer>
#include <QMutex>

#include "blfgenerator.h"
#include "flashwright/bootloadercodes.h"
#include "flashwright/firmwaretransferthread.h"
#include "hvserialcoms.h"
#include "simbootloader.h"

using flashwright::FirmwareTransferThread;

// Lets QList<int> serve as a column type in the data tables.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// The length comes from sizeof, not from searching for a NUL, so every byte of the constant is
// kept.
const QByteArray StartWord(BOOTLOADER_START_WORD, sizeof BOOTLOADER_START_WORD);
// On success this is the thread's last log line.
const QString Complete = QStringLiteral("Firmware transfer complete.");

// Collects the thread's signals on the thread that emits them.
struct Recorder
{
    mutable QMutex lock;
    QStringList log;
    // Counted rather than flagged, so that a second finish signal shows up as finishes == 2.
    int finishes = 0;
    bool ok = false;
    QString msg;

    bool finished() const
    {
        QMutexLocker guard(&lock);
        return finishes > 0;
    }
    QStringList lines() const
    {
        QMutexLocker guard(&lock);
        return log;
    }
    // The message and the whole log, for a failure to explain itself.
    QString story() const
    {
        QMutexLocker guard(&lock);
        return msg + QStringLiteral("\nLog:\n") + log.join(QLatin1Char('\n'));
    }
};

// One transfer of an image through the simulated bootloader, over the real serial port.
struct Transfer
{
    // All members but thread are destroyed only after the destructor body has deleted the thread,
    // so the port, buffer, header and recorder outlive it.
    BlfLayout layout;
    QByteArray image;
    QBuffer file;
    FirmwareHeader header;
    hvSerialComs port{nullptr, QString(), 0, hvSerialComs::FlashwrightEdition};
    Recorder recorder;
    FirmwareTransferThread *thread = nullptr;

    explicit Transfer(const BlfLayout &s = BlfLayout())
        : layout(s)
        , image(blf::makeImage(s))
    {
        // The header is parsed once, here, from the unmodified image. Tests that change image
        // afterwards keep this header, and the thread meets the damage only when it reads the
        // packets.
        const std::string bytes = image.left(blf::HeaderSize).toStdString();
        firmwareHeaderRead(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), quint64(image.size()),
                           &header);
    }
    ~Transfer() { delete thread; }

    bool start(const QString &devicePath)
    {
        // The buffer gets the image as it is now, so edits made between construction and start are
        // what the thread reads.
        file.setData(image);
        if (!file.open(QIODevice::ReadOnly) || !port.openPort(devicePath, 115200))
            return false;
        thread = new FirmwareTransferThread(nullptr, &port, &file, &header);
        Recorder *r = &recorder;
        // A direct connection with the thread as context runs each lambda on the emitting thread,
        // which is why each one takes the recorder's lock.
        QObject::connect(thread, &FirmwareTransferThread::appendToTransferLog, thread, [r](const QString &line) {
            QMutexLocker guard(&r->lock);
            r->log << line;
        }, Qt::DirectConnection);
        QObject::connect(thread, &FirmwareTransferThread::finishedThread, thread, [r](bool ok, const QString &msg) {
            QMutexLocker guard(&r->lock);
            ++r->finishes;
            r->ok = ok;
            r->msg = msg;
        }, Qt::DirectConnection);
        thread->start();
        return true;
    }
};

} // namespace

class TestFirmwareTransfer : public QObject
{
    Q_OBJECT

private:
    // Every packet the bootloader asked for came with exactly its header and data from the file.
    static void verifyDelivered(const SimBootloader &sim, const Transfer &t, const QList<int> &order)
    {
        // Each requested packet is compared with its own slice of the image, first the header and
        // then the data.
        QCOMPARE(sim.receivedHeader(), t.image.left(blf::HeaderSize));
        const QList<SimServedPacket> served = sim.servedPackets();
        QCOMPARE(served.size(), order.size());
        for (int i = 0; i < served.size(); ++i) {
            QCOMPARE(served[i].number, order[i]);
            const QByteArray expected = blf::packet(t.image, t.layout, quint32(order[i]));
            QCOMPARE(served[i].header, expected.left(blf::PacketHeaderSize));
            QCOMPARE(served[i].data, expected.mid(blf::PacketHeaderSize));
        }
    }

private slots:
    void fullUpdate_data()
    {
        // order is the sequence of packet numbers the simulator asks for; retryAt is where it asks
        // to resend the header (-1 for never). noise is sent before keywords, answerOn is the wake
        // the simulator answers, and answerDelayMs is how long that answer is held back.
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<int>("retryAt");
        QTest::addColumn<QByteArray>("noise");
        QTest::addColumn<int>("answerOn");
        QTest::addColumn<int>("answerDelayMs");
        const QList<int> all{0, 1, 2, 3};
        QTest::newRow("in order") << all << -1 << QByteArray() << 1 << 0;
        QTest::newRow("any order, with repeats") << QList<int>{2, 0, 3, 1, 0, 3} << -1 << QByteArray() << 1 << 0;
        QTest::newRow("header retry") << all << 1 << QByteArray() << 1 << 0;
        // The length is given because the noise holds a NUL byte.
        QTest::newRow("noise before keywords") << all << -1 << QByteArray("\r\nsendpack\x00z", 13) << 1 << 0;
        QTest::newRow("answers the third wake") << all << -1 << QByteArray() << 3 << 0;
        // The next wake goes out while the answer is on its way, and the answer is taken all the same.
        QTest::newRow("answer after the wake's time") << all << -1 << QByteArray() << 1 << 1000;
    }
    void fullUpdate()
    {
        QFETCH(QList<int>, order);
        QFETCH(int, retryAt);
        QFETCH(QByteArray, noise);
        QFETCH(int, answerOn);
        QFETCH(int, answerDelayMs);
        SimBootloader sim(StartWord);
        QVERIFY(sim.isValid());
        sim.setRequests(order);
        sim.setHeaderRetry(retryAt);
        sim.setNoise(noise);
        sim.setAnswerOnAttempt(answerOn);
        sim.setAnswerDelay(std::chrono::milliseconds(answerDelayMs));
        Transfer t;
        QVERIFY(t.start(sim.devicePath()));
        QTRY_VERIFY_WITH_TIMEOUT(t.recorder.finished(), 15000);

        QVERIFY2(t.recorder.ok, qPrintable(t.recorder.story()));
        QCOMPARE(t.recorder.msg, QString());
        QCOMPARE(t.recorder.finishes, 1);
        QVERIFY(sim.completed());
        verifyDelivered(sim, t, order);
        const QStringList log = t.recorder.lines();
        QCOMPARE(log.last(), Complete);
        // A busy machine may hold any answer back past a wake's time, so the wakes after the
        // answered one are counted apart; each of them is logged.
        QCOMPARE(sim.startWords(), answerOn);
        if (answerDelayMs > 0)
            QVERIFY(sim.lateStartWords() >= 1);
        // Every wake is logged, late ones included, so the log count is answerOn plus the late
        // wakes.
        QCOMPARE(log.count(QStringLiteral("Sending magic-code, waiting for a reply...")), answerOn + sim.lateStartWords());
        QCOMPARE(log.count(QStringLiteral("Received packet header retry request.")), retryAt < 0 ? 0 : 1);
        // The bootloader is given time to turn the line around before every packet header.
        QVERIFY2(sim.shortestHeaderPauseMs() >= 10.0, qPrintable(QString::number(sim.shortestHeaderPauseMs())));
        QVERIFY(log.contains(QStringLiteral("A compatible device is connected.")));
        QVERIFY(log.contains(QStringLiteral("Bootloader version: BL 1.3")));
        // The header goes out directly after the device is accepted, with no log line between.
        QCOMPARE(log.indexOf(QStringLiteral("Sending firmware header.")), log.indexOf(QStringLiteral("A compatible device is connected.")) + 1);
    }

    void failure_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("faultAt");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("delivered");
        const QList<int> all{0, 1, 2, 3};
        // The default image has packets 0 to 3. A request for 4, the count itself, is refused
        // after packet 0 was delivered.
        QTest::newRow("request for packet count")
            << int(SimBootloader::NoFault) << -1 << QList<int>{0, 4} << QStringLiteral("Device requested invalid packet number 4. Failed!") << 1;
        QTest::newRow("request beyond packet count")
            << int(SimBootloader::NoFault) << -1 << QList<int>{5} << QStringLiteral("Device requested invalid packet number 5. Failed!") << 0;
        // faultAt is the packet at which the simulator misbehaves.
        QTest::newRow("stall before data")
            << int(SimBootloader::SilentBeforeData) << 1 << all
            << QStringLiteral("TIMEOUT: No data request for packet 1 was received. Failed!") << 1;
        QTest::newRow("stall before the next request")
            << int(SimBootloader::SilentBeforeRequest) << 2 << all
            << QStringLiteral("TIMEOUT: No data request for packet 2 was received. Failed!") << 2;
        QTest::newRow("vanish")
            << int(SimBootloader::VanishBeforeData) << 2 << all
            << QStringLiteral("ERROR: The USB/serial port was lost (module disconnected). Failed!") << 2;
    }
    void failure()
    {
        QFETCH(int, fault);
        QFETCH(int, faultAt);
        QFETCH(QList<int>, order);
        QFETCH(QString, message);
        QFETCH(int, delivered);
        SimBootloader sim(StartWord);
        sim.setRequests(order);
        sim.setFault(SimBootloader::Fault(fault), faultAt);
        Transfer t;
        QVERIFY(t.start(sim.devicePath()));
        QTRY_VERIFY_WITH_TIMEOUT(t.recorder.finished(), 15000);

        QCOMPARE(t.recorder.ok, false);
        QCOMPARE(t.recorder.msg, message);
        QCOMPARE(t.recorder.lines().last(), message);
        QVERIFY(!t.recorder.lines().contains(Complete));
        // Counts only packets whose data arrived; a packet served with its header alone is not
        // counted.
        int complete = 0;
        for (const SimServedPacket &p : sim.servedPackets())
            complete += !p.data.isEmpty();
        QCOMPARE(complete, delivered);
    }

    void deviceChecks_data()
    {
        QTest::addColumn<QByteArray>("bootloader");
        QTest::addColumn<QByteArray>("hardware");
        QTest::addColumn<QString>("message");
        const QByteArray goodBoot = SimBootloader::bootloaderBlock("BL 1.3");
        const QByteArray goodHard = SimBootloader::hardwareBlock("Halvane", "HV071D5", "1.0");
        QByteArray badKind = goodHard;
        // Byte 4 is the block's kind and byte 252 its end marker.
        badKind[4] = 3;
        QByteArray badBoot = goodBoot;
        badBoot[252] = 0;
        const QString hardwareMessage = QStringLiteral("ERROR: The hardware information reply was not valid.");
        const QString mismatch = QStringLiteral("ERROR: Firmware file manufacturer and/or model details do not match device!");
        QTest::newRow("hardware kind wrong") << goodBoot << badKind << hardwareMessage;
        // With both blocks invalid, the hardware message is the one expected.
        QTest::newRow("both invalid") << badBoot << badKind << hardwareMessage;
        QTest::newRow("bootloader invalid")
            << badBoot << goodHard << QStringLiteral("ERROR: The bootloader information reply was not valid.");
        // Manufacturer and model are compared case-sensitively.
        QTest::newRow("manufacturer differs in case")
            << goodBoot << SimBootloader::hardwareBlock("HALVANE", "HV071D5", "1.0") << mismatch;
        QTest::newRow("other model") << goodBoot << SimBootloader::hardwareBlock("Halvane", "HV071D6", "1.0") << mismatch;
    }
    void deviceChecks()
    {
        QFETCH(QByteArray, bootloader);
        QFETCH(QByteArray, hardware);
        QFETCH(QString, message);
        SimBootloader sim(StartWord);
        sim.setBlocks(bootloader, hardware, SimBootloader::firmwareBlock("1.0"));
        Transfer t;
        QVERIFY(t.start(sim.devicePath()));
        QTRY_VERIFY_WITH_TIMEOUT(t.recorder.finished(), 15000);
        QCOMPARE(t.recorder.ok, false);
        QCOMPARE(t.recorder.msg, message);
        // A device check failure stops the run before the firmware header is sent.
        QVERIFY(sim.receivedHeader().isEmpty());
    }

    void versions_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("warning");
        // shown is the firmware version as logged after "f"; warning is the only WARNING line
        // expected, or none.
        const QString newer = QStringLiteral("WARNING: Device firmware version is higher/newer than the selected firmware");
        const QString same = QStringLiteral("WARNING: Device firmware version is the same as the selected firmware");
        QTest::newRow("newer device") << QByteArray("2.1") << QByteArray("2.0") << "2.1" << newer;
        QTest::newRow("same") << QByteArray("2.0") << QByteArray("2.0") << "2.0" << same;
        QTest::newRow("older device") << QByteArray("1.9") << QByteArray("2.0") << "1.9" << QString();
        QTest::newRow("1.10 is newer than 1.9") << QByteArray("1.10") << QByteArray("1.9") << "1.10" << newer;
        QTest::newRow("1.9 is older than 1.10") << QByteArray("1.9") << QByteArray("1.10") << "1.9" << QString();
        // The module's version is read with a point forced after its first digit.
        QTest::newRow("other separator") << QByteArray("2x1") << QByteArray("3.0") << "2.1" << QString();
        QTest::newRow("digit as separator") << QByteArray("201") << QByteArray("3.0") << "2.1" << QString();
        QTest::newRow("decimal comma") << QByteArray("2,1") << QByteArray("2.1") << "2.1" << same;
        // "2" is read as "2.", which equals the image's 2.0.
        QTest::newRow("major only") << QByteArray("2") << QByteArray("2.0") << "2." << same;
        // "10.2" reads as "1..2", which does not parse, so the module's version is shown as "X.X"
        // and no warning follows.
        QTest::newRow("two-digit major") << QByteArray("10.2") << QByteArray("9.9") << "X.X" << QString();
        QTest::newRow("no version") << QByteArray("") << QByteArray("2.0") << "X.X" << QString();
        QTest::newRow("not a number") << QByteArray("beta") << QByteArray("2.0") << "X.X" << QString();
        // An image version that does not parse still leads to the "newer" warning against device
        // 0.1.
        QTest::newRow("image version not a number") << QByteArray("0.1") << QByteArray("dev") << "0.1" << newer;
    }
    void versions()
    {
        QFETCH(QByteArray, device);
        QFETCH(QByteArray, image);
        QFETCH(QString, shown);
        QFETCH(QString, warning);
        SimBootloader::Identity identity;
        identity.firmwareVersion = device;
        SimBootloader sim(StartWord);
        sim.setIdentity(identity);
        BlfLayout layout;
        layout.version = image;
        // A single packet keeps each run short.
        layout.packetCount = 1;
        Transfer t(layout);
        QVERIFY(t.start(sim.devicePath()));
        QTRY_VERIFY_WITH_TIMEOUT(t.recorder.finished(), 15000);
        QVERIFY2(t.recorder.ok, qPrintable(t.recorder.story()));
        const QStringList log = t.recorder.lines();
        QVERIFY(log.contains(QStringLiteral("Module version: Halvane, HV071D5, h1.0, f%1").arg(shown)));
        const QStringList warnings = log.filter(QStringLiteral("WARNING"));
        QCOMPARE(warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
    }

    // Ten unanswered wakes, then the time-out; about 7.5 s.
    void bootloaderNeverAnswers()
    {
        SimBootloader sim(StartWord);
        // 0 makes the simulator answer no wake at all.
        sim.setAnswerOnAttempt(0);
        Transfer t;
        QVERIFY(t.start(sim.devicePath()));
        QTRY_VERIFY_WITH_TIMEOUT(t.recorder.finished(), 20000);
        QCOMPARE(t.recorder.ok, false);
        QCOMPARE(t.recorder.msg, QStringLiteral("TIMEOUT: No bootloader information reply was ever received."));
        QCOMPARE(t.recorder.lines().count(QStringLiteral("Sending magic-code, waiting for a reply...")), 10);
        QCOMPARE(sim.startWords(), 10);
    }

    // Destroying the thread mid-transfer aborts it promptly and reports a failure.
    void abortIsAFailure()
    {
        SimBootloader sim(StartWord);
        // The simulator falls silent before asking for packet 1, so the thread is left waiting
        // once packet 0 has gone out.
        sim.setFault(SimBootloader::SilentBeforeRequest, 1);
        Transfer t;
        QVERIFY(t.start(sim.devicePath()));
        QTRY_VERIFY_WITH_TIMEOUT(t.recorder.lines().contains(QStringLiteral("Sending packet 0 data.")), 10000);
        QElapsedTimer clock;
        clock.start();
        // Deleting the thread must end the transfer within a second and emit the finish signal
        // once, before the delete returns.
        delete t.thread;
        t.thread = nullptr;
        QVERIFY(clock.elapsed() < 1000);
        QCOMPARE(t.recorder.finishes, 1);
        QCOMPARE(t.recorder.ok, false);
        QCOMPARE(t.recorder.msg, QStringLiteral("User aborted."));
        QCOMPARE(t.recorder.lines().last(), QStringLiteral("User aborted."));
    }

    // Packets whose header in the file is damaged are refused, never sent.
    void damagedPacket_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QString>("message");
        // Offset of packet 1's header in the file: the file header plus one full packet stride.
        const int second = blf::HeaderSize + blf::PacketHeaderSize + int(BlfLayout().packetDataSize);
        const QString invalid = QStringLiteral("ERROR: Reading firmware file (packet 1 header invalid). Failed!");
        QTest::newRow("start marker") << second << 0u << invalid;
        QTest::newRow("end marker") << second + 56 << 0xFACADA03u << invalid;
        QTest::newRow("number") << second + 4 << 2u << invalid;
        QTest::newRow("data length") << second + 12 << BlfLayout().packetDataSize + 1 << invalid;
    }
    void damagedPacket()
    {
        QFETCH(int, offset);
        QFETCH(quint32, value);
        QFETCH(QString, message);
        SimBootloader sim(StartWord);
        Transfer t;
        blf::putU32(&t.image, offset, value);
        QVERIFY(t.start(sim.devicePath()));
        QTRY_VERIFY_WITH_TIMEOUT(t.recorder.finished(), 15000);
        QCOMPARE(t.recorder.ok, false);
        QCOMPARE(t.recorder.msg, message);
        // The simulator asked for packet 1, but nothing of it was sent, so its served entry has an
        // empty header.
        QCOMPARE(sim.servedPackets().size(), 2);
        QVERIFY(sim.servedPackets()[1].header.isEmpty());
    }

    // An image cut short after it was chosen fails at the read, naming the packet.
    void imageShrunk()
    {
        SimBootloader sim(StartWord);
        Transfer t;
        // Removes the last 10 bytes of packet 3's data after the header was parsed from the full
        // image.
        t.image.chop(10);
        QVERIFY(t.start(sim.devicePath()));
        QTRY_VERIFY_WITH_TIMEOUT(t.recorder.finished(), 15000);
        QCOMPARE(t.recorder.msg, QStringLiteral("ERROR: Reading firmware file (packet 3 data). Failed!"));
    }
};

QTEST_GUILESS_MAIN(TestFirmwareTransfer)
#include "tst_firmwaretransfer.moc"
