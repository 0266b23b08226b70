#include <QtTest>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "blfgenerator.h"
#include "flashwright/bootloadercodes.h"
#include "flashwright/firmwaretransferthread.h"
#include "flashwright/mainwindow.h"
#include "flashwright/portslistwidget.h"
#include "pngdump.h"
#include "serialportenumerator.h"
#include "simbootloader.h"
#include "simmodule.h"

namespace {

const QByteArray StartWord(BOOTLOADER_START_WORD, sizeof BOOTLOADER_START_WORD);

// The window with its file and message dialogs answered by the test.
class Window : public flashwright::MainWindow
{
public:
    QString nextFile;
    QList<QPair<QString, QString>> warnings;

protected:
    QString chooseFirmwareFile() override { return nextFile; }
    void showWarning(const QString &title, const QString &text) override { warnings.append({title, text}); }
};

template <typename T> T *child(QWidget *window, const char *name)
{
    T *widget = window->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// Which of the four steps and the exit button are enabled, as a string such as "1100e".
QString steps(QWidget *w)
{
    QString s;
    for (const char *name : {"imageGB", "comsGB", "bootloaderKickGB", "updateFirmwareGB"})
        s += child<QGroupBox>(w, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    s += child<QPushButton>(w, "exitPB")->isEnabled() ? QLatin1Char('e') : QLatin1Char('-');
    return s;
}

const QString NoImage = QStringLiteral("1000e");
const QString ImageLoaded = QStringLiteral("1100e");
const QString PortChosen = QStringLiteral("1111e");
const QString Running = QStringLiteral("0000-");

QStringList logLines(QWidget *w) { return child<QPlainTextEdit>(w, "transferTE")->toPlainText().split(QLatin1Char('\n')); }

} // namespace

class TestFlashwrightWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir root;
    QString devFolder() const { return root.path() + QStringLiteral("/dev"); }

    QString imageFile(const QString &name, const QByteArray &image)
    {
        return blf::writeImage(root.path(), name, image);
    }

    // Lists the given device as the only port, named ttyHV0.
    void listDevice(const QString &devicePath)
    {
        QDir(devFolder()).removeRecursively();
        QVERIFY(QDir(root.path()).mkdir(QStringLiteral("dev")));
        QVERIFY(QFile::link(devicePath, devFolder() + QStringLiteral("/ttyHV0")));
    }

    void loadImage(Window &w, const QString &path)
    {
        w.nextFile = path;
        child<QPushButton>(&w, "firmwareSelectPB")->click();
    }

    void choosePort(Window &w)
    {
        auto *list = child<flashwright::PortsListWidget>(&w, "portsLW");
        list->refreshListing();
        QCOMPARE(list->count(), 1);
        list->setCurrentRow(0);
        QCOMPARE(steps(&w), PortChosen);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(root.isValid());
        SerialPortEnumerator::setRootPath(root.path());
        SerialPortEnumerator::setModelLookup([](const QString &) { return QString(); });
    }
    void cleanupTestCase()
    {
        SerialPortEnumerator::setRootPath(QString());
        SerialPortEnumerator::setModelLookup(SerialPortEnumerator::ModelLookup());
    }

    void startsWithoutImage()
    {
        Window w;
        QCOMPARE(steps(&w), NoImage);
        QCOMPARE(w.windowTitle(), QStringLiteral("flashwright (Halvane America, Inc.)"));
        QCOMPARE(child<QComboBox>(&w, "baudRateCB")->currentText(), QStringLiteral("115200"));
        QVERIFY(child<QLabel>(&w, "buildDateL")->text().startsWith(QLatin1String("Build Date: ")));
        QVERIFY(!child<QLabel>(&w, "buildDateL")->text().contains(QLatin1String("%1")));
    }

    void showsImageDetails()
    {
        BlfLayout layout;
        layout.packetCount = 100;
        layout.packetDataSize = 1024;
        layout.version = "2.3";
        Window w;
        w.resize(868, 659);
        loadImage(w, imageFile(QStringLiteral("update.blf"), blf::makeImage(layout)));
        QCOMPARE(w.warnings.size(), 0);
        QCOMPARE(steps(&w), ImageLoaded);
        QCOMPARE(child<QLineEdit>(&w, "firmwareFileLE")->text(), root.path() + QStringLiteral("/update.blf"));
        QCOMPARE(child<QPlainTextEdit>(&w, "imageInfoTE")->toPlainText(),
                 QStringLiteral("Firmware File Details For \"update.blf\":\n"
                                "  Manufacturer: \"Halvane\"\n"
                                "  HardwareModelShort: \"HV071D5\"\n"
                                "  FirmwareVersion: \"2.3\"\n"
                                "  Firmware Is Encrypted: No\n"
                                "  Firmware Size: 102400"));
        saveScreenshot(&w, QStringLiteral("flashwright_image_loaded"));
    }

    // A rejected image is never left loaded: the window goes back to having no image.
    void rejectsBadImages_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QString>("message");
        const QByteArray good = blf::makeImage();
        QByteArray endMarker = good;
        blf::putU32(&endMarker, blf::EndMarkerOffset, 0);
        QByteArray headerLength = good;
        blf::putU32(&headerLength, blf::HeaderLengthOffset, 1000);
        QByteArray packetHeaderSize = good;
        blf::putU32(&packetHeaderSize, blf::PacketHeaderSizeOffset, 64);
        QByteArray dataSize = good;
        blf::putU32(&dataSize, blf::PacketDataSizeOffset, 0x7FFFFFFF);
        QTest::newRow("short") << good.left(551) << QStringLiteral("The firmware file is not valid (read error).");
        QTest::newRow("end marker") << endMarker << QStringLiteral("The firmware file is not valid (header id missmatch).");
        QTest::newRow("header length")
            << headerLength << QStringLiteral("The firmware file is not valid (header length is not 552).");
        QTest::newRow("packet header size")
            << packetHeaderSize << QStringLiteral("The firmware file is not valid (packet header size is not 60).");
        QTest::newRow("packet data size")
            << dataSize << QStringLiteral("The firmware file is not valid (its packets reach past the end of the file).");
        QTest::newRow("truncated packets")
            << good.left(good.size() - 1)
            << QStringLiteral("The firmware file is not valid (its packets reach past the end of the file).");
    }
    void rejectsBadImages()
    {
        QFETCH(QByteArray, image);
        QFETCH(QString, message);
        Window w;
        loadImage(w, imageFile(QStringLiteral("good.blf"), blf::makeImage()));
        QCOMPARE(steps(&w), ImageLoaded);
        loadImage(w, imageFile(QStringLiteral("bad.blf"), image));
        QCOMPARE(w.warnings.size(), 1);
        QCOMPARE(w.warnings[0].first, QStringLiteral("File error..."));
        QCOMPARE(w.warnings[0].second, message);
        QCOMPARE(steps(&w), NoImage);
        QCOMPARE(child<QLineEdit>(&w, "firmwareFileLE")->text(), QString());
        QCOMPARE(child<QPlainTextEdit>(&w, "imageInfoTE")->toPlainText(), QString());
    }

    void unreadableFile()
    {
        Window w;
        loadImage(w, root.path() + QStringLiteral("/absent.blf"));
        QCOMPARE(w.warnings.size(), 1);
        QCOMPARE(w.warnings[0].second, QStringLiteral("The selected file cannot be read."));
        QCOMPARE(steps(&w), NoImage);
    }

    void choosingAPort()
    {
        SimBootloader sim(StartWord);
        listDevice(sim.devicePath());
        Window w;
        loadImage(w, imageFile(QStringLiteral("update.blf"), blf::makeImage()));
        choosePort(w);

        // The chosen port goes away: the next refresh brings back Step 2 alone.
        QDir(devFolder()).removeRecursively();
        QVERIFY(QDir(root.path()).mkdir(QStringLiteral("dev")));
        QTRY_COMPARE(steps(&w), ImageLoaded);
        auto *list = child<flashwright::PortsListWidget>(&w, "portsLW");
        QTRY_COMPARE(list->item(0)->text(), QStringLiteral("(no ports detected)"));
        list->setCurrentRow(0);
        QCOMPARE(steps(&w), ImageLoaded);
    }

    void fullUpdate()
    {
        SimBootloader sim(StartWord);
        listDevice(sim.devicePath());
        const BlfLayout layout;
        const QByteArray image = blf::makeImage(layout);
        Window w;
        w.resize(868, 659);
        loadImage(w, imageFile(QStringLiteral("update.blf"), image));
        choosePort(w);
        child<QPushButton>(&w, "startTransferPB")->click();
        QCOMPARE(steps(&w), Running);
        QTRY_COMPARE_WITH_TIMEOUT(steps(&w), ImageLoaded, 15000);

        QCOMPARE(w.warnings.size(), 0);
        const QStringList log = logLines(&w);
        QCOMPARE(log.first(), QStringLiteral("Selected USB/serial port opened."));
        QCOMPARE(log.mid(log.size() - 2),
                 (QStringList{QStringLiteral("Firmware transfer complete."), QStringLiteral("USB/serial port disconnected.")}));
        QCOMPARE(sim.receivedHeader(), image.left(blf::HeaderSize));
        const QList<SimServedPacket> served = sim.servedPackets();
        QCOMPARE(served.size(), int(layout.packetCount));
        for (const SimServedPacket &p : served)
            QCOMPARE(p.header + p.data, blf::packet(image, layout, quint32(p.number)));
        saveScreenshot(&w, QStringLiteral("flashwright_update_complete"));
    }

    // Every failure ends in the warning box with the controls back at Step 2.
    void failedUpdate_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<QString>("logged");
        QTest::newRow("stall") << int(SimBootloader::SilentBeforeData) << QList<int>{0, 1}
                               << QStringLiteral("TIMEOUT: No data request for packet 1 was received. Failed!");
        QTest::newRow("out of range") << int(SimBootloader::NoFault) << QList<int>{0, 4}
                                      << QStringLiteral("Device requested invalid packet number 4. Failed!");
        QTest::newRow("vanish") << int(SimBootloader::VanishBeforeData) << QList<int>{0, 1}
                                << QStringLiteral("ERROR: The USB/serial port was lost (module disconnected). Failed!");
    }
    void failedUpdate()
    {
        QFETCH(int, fault);
        QFETCH(QList<int>, order);
        QFETCH(QString, logged);
        SimBootloader sim(StartWord);
        sim.setRequests(order);
        sim.setFault(SimBootloader::Fault(fault), 1);
        listDevice(sim.devicePath());
        Window w;
        w.resize(868, 659);
        loadImage(w, imageFile(QStringLiteral("update.blf"), blf::makeImage()));
        choosePort(w);
        child<QPushButton>(&w, "startTransferPB")->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.warnings.size(), 1, 15000);
        QCOMPARE(w.warnings[0].first, QStringLiteral("Transfer Error..."));
        QCOMPARE(w.warnings[0].second,
                 QStringLiteral("The firmware update failed!\n\nSee the transfer log for more information.\n"
                                "Reset the device, and attempt loading the firmware again."));
        QCOMPARE(steps(&w), ImageLoaded);
        const QStringList log = logLines(&w);
        QCOMPARE(log.mid(log.size() - 2), (QStringList{logged, QStringLiteral("USB/serial port disconnected.")}));
        QVERIFY(!log.contains(QStringLiteral("Firmware transfer complete.")));
        if (fault == int(SimBootloader::SilentBeforeData))
            saveScreenshot(&w, QStringLiteral("flashwright_update_failed"));
    }

    void portThatWillNotOpen()
    {
        listDevice(root.path() + QStringLiteral("/no-such-device"));
        Window w;
        loadImage(w, imageFile(QStringLiteral("update.blf"), blf::makeImage()));
        choosePort(w);
        child<QPushButton>(&w, "startTransferPB")->click();
        QCOMPARE(logLines(&w), QStringList{QStringLiteral("ERROR: could not open the specified USB/serial port!")});
        QCOMPARE(steps(&w), ImageLoaded);
        QVERIFY(w.findChildren<flashwright::FirmwareTransferThread *>().isEmpty());
    }

    void resetIntoBootloader()
    {
        SimModule module;
        QVERIFY(module.isValid());
        listDevice(module.devicePath());
        Window w;
        loadImage(w, imageFile(QStringLiteral("update.blf"), blf::makeImage()));
        choosePort(w);
        child<QPushButton>(&w, "resetIntoBootloaderLegacyPB")->click();
        QCOMPARE(logLines(&w),
                 (QStringList{QStringLiteral("Selected USB/serial port opened."),
                              QStringLiteral("Attempting to send module into bootloader mode..."),
                              QStringLiteral("Wait until the module resets, then select the bootloader USB/serial port above."),
                              QStringLiteral("USB/serial port disconnected.")}));
        QCOMPARE(steps(&w), ImageLoaded);

        const QByteArray parameter(reinterpret_cast<const char *>(RESET_INTO_BOOTLOADER_PARAMETER), 3);
        const QByteArray legacy(reinterpret_cast<const char *>(LEGACY_RESET_SEQUENCE), 10);
        QTRY_COMPARE(module.receivedBytes(), SimModule::frame(0x05, parameter) + legacy);
    }

    // Closing the window mid-transfer stops the thread before the port and file go.
    void closeDuringTransfer()
    {
        SimBootloader sim(StartWord);
        sim.setFault(SimBootloader::SilentBeforeRequest, 1);
        listDevice(sim.devicePath());
        Window *w = new Window;
        loadImage(*w, imageFile(QStringLiteral("update.blf"), blf::makeImage()));
        choosePort(*w);
        child<QPushButton>(w, "startTransferPB")->click();
        QTRY_VERIFY_WITH_TIMEOUT(logLines(w).contains(QStringLiteral("Sending packet 0 data.")), 10000);
        QPointer<flashwright::FirmwareTransferThread> thread = w->findChild<flashwright::FirmwareTransferThread *>();
        QVERIFY(thread && thread->isRunning());
        QElapsedTimer clock;
        clock.start();
        delete w;
        QVERIFY(clock.elapsed() < 1000);
        QVERIFY(thread.isNull());
    }
};

QTEST_MAIN(TestFlashwrightWindow)
#include "tst_flashwrightwindow.moc"
