/*
 * Drives the flashwright main window end to end against simulated serial devices. Each test points
 * SerialPortEnumerator at a temporary root, links one device in as dev/ttyHV0, loads a generated
 * BLF image through the overridden file chooser, picks the port and presses a button. The steps
 * helper turns the enabled state of the four step boxes and the exit button into a short string,
 * so each stage of the window is checked against NoImage, ImageLoaded, PortChosen or Running.
 * Warnings are captured rather than shown, and logLines lets the transfer log be compared line by
 * line. The simulators record what the window sent, which is then checked against the image's
 * header and packets.
 */
#include <QtTest>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>

#include <termios.h>
#include <fcntl.h>
#include <unistd.h>

#include "blfgenerator.h"
#include "flashwright/bootloadercodes.h"
#include "flashwright/firmwaretransferthread.h"
#include "flashwright/mainwindow.h"
#include "flashwright/portslistwidget.h"
#include "latepipepeer.h"
#include "pngdump.h"
#include "serialportenumerator.h"
#include "simbootloader.h"
#include "simmodule.h"
#include "stalledpeer.h"

namespace {

// sizeof takes the array's full length and this constructor copies exactly that many bytes, so any
// zero bytes inside the word are kept.
const QByteArray StartWord(BOOTLOADER_START_WORD, sizeof BOOTLOADER_START_WORD);

// The window with its file and message dialogs answered by the test.
class Window : public flashwright::MainWindow
{
public:
    // Returned by the next file dialog; tests set it just before clicking the select button, and
    // an unset value gives an empty path.
    QString nextFile;
    // Each warning as a title and text pair, in the order raised; tests check its size to tell
    // whether any failure was reported.
    QList<QPair<QString, QString>> warnings;

protected:
    // Overriding both dialogs keeps every test free of modal boxes that would wait for a user.
    QString chooseFirmwareFile() override { return nextFile; }
    void showWarning(const QString &title, const QString &text) override { warnings.append({title, text}); }
};

template <typename T> T *child(QWidget *window, const char *name)
{
    // The lookup is by object name, so renaming a widget in the form breaks these tests.
    T *widget = window->findChild<T *>(QLatin1String(name));
    // qFatal ends the whole run at once instead of failing one test and then dereferencing null.
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// Which of the four steps and the exit button are enabled, as a string such as "1100e".
QString steps(QWidget *w)
{
    // Example: with an image loaded and no port chosen, the boxes give "1100" and the enabled exit
    // button adds "e", giving "1100e".
    QString s;
    for (const char *name : {"imageGB", "comsGB", "bootloaderKickGB", "updateFirmwareGB"})
        s += child<QGroupBox>(w, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    // A '-' marks a disabled exit button, as in Running, where every control is locked while a
    // transfer is in progress.
    s += child<QPushButton>(w, "exitPB")->isEnabled() ? QLatin1Char('e') : QLatin1Char('-');
    return s;
}

// The four states the window moves through: only Step 1 open, Steps 1 and 2, all four steps, and
// everything locked during a transfer.
const QString NoImage = QStringLiteral("1000e");
const QString ImageLoaded = QStringLiteral("1100e");
const QString PortChosen = QStringLiteral("1111e");
const QString Running = QStringLiteral("0000-");

// One entry per line of the transfer log; an empty log gives a list holding one empty string.
QStringList logLines(QWidget *w) { return child<QPlainTextEdit>(w, "transferTE")->toPlainText().split(QLatin1Char('\n')); }

// The output speed that the last user of a terminal device set on it, or 0 when unreadable.
speed_t lineSpeed(const QString &devicePath)
{
    // O_NONBLOCK keeps the open from waiting on the device and O_NOCTTY keeps it from becoming the
    // controlling terminal.
    const int fd = ::open(devicePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    termios tio;
    // cfgetospeed gives a speed_t constant such as B9600 rather than the numeric rate, which is
    // why chosenBaudRate compares against the B constants.
    const speed_t speed = tcgetattr(fd, &tio) == 0 ? cfgetospeed(&tio) : 0;
    ::close(fd);
    return speed;
}

// Shows the window at its own size, so that its log scrolls as a user sees it.
bool showAndWait(QWidget *w)
{
    w->show();
    // Returns false when the window is not exposed within the default wait, so callers should wrap
    // it in QVERIFY.
    return QTest::qWaitForWindowExposed(w);
}

// The transfer log shows its last line.
bool logFollowsEnd(QWidget *w)
{
    QScrollBar *bar = child<QPlainTextEdit>(w, "transferTE")->verticalScrollBar();
    // Requiring a nonzero maximum means a log short enough to fit without scrolling never passes,
    // so the check only holds once the log has overflowed and been kept at its end.
    return bar->maximum() > 0 && bar->value() == bar->maximum();
}

} // namespace

class TestFlashwrightWindow : public QObject
{
    Q_OBJECT

private:
    // Shared by every test in this object: it is the enumerator's root and also holds the
    // generated image files.
    QTemporaryDir root;
    QString devFolder() const { return root.path() + QStringLiteral("/dev"); }

    QString imageFile(const QString &name, const QByteArray &image)
    {
        // Returns the path of the written file, which the tests hand to loadImage.
        return blf::writeImage(root.path(), name, image);
    }

    // Lists the given device as the only port, named ttyHV0.
    void listDevice(const QString &devicePath)
    {
        // Removing and recreating the folder drops links left by earlier tests, so the listing
        // holds only this device.
        QDir(devFolder()).removeRecursively();
        QVERIFY(QDir(root.path()).mkdir(QStringLiteral("dev")));
        // A symbolic link, whose target need not exist; portThatWillNotOpen relies on that to list
        // a port that cannot be opened.
        QVERIFY(QFile::link(devicePath, devFolder() + QStringLiteral("/ttyHV0")));
    }

    void loadImage(Window &w, const QString &path)
    {
        // nextFile must be set before the click, because the select button asks chooseFirmwareFile
        // for the path.
        w.nextFile = path;
        child<QPushButton>(&w, "firmwareSelectPB")->click();
    }

    void choosePort(Window &w)
    {
        auto *list = child<flashwright::PortsListWidget>(&w, "portsLW");
        // Refreshing here lists the new link at once instead of waiting for the window to refresh
        // on its own.
        list->refreshListing();
        // Fails when anything but the one link from listDevice is listed.
        QCOMPARE(list->count(), 1);
        list->setCurrentRow(0);
        QCOMPARE(steps(&w), PortChosen);
    }

    // Resets the module on the given device through the window: the log holds the port opening,
    // the two notes, the problems given and the port closing, and the window is back at Step 2.
    void pressReset(const QString &devicePath, const QStringList &problems)
    {
        listDevice(devicePath);
        // Each call builds a fresh window, so the log holds only the lines from this reset.
        Window w;
        loadImage(w, imageFile(QStringLiteral("update.blf"), blf::makeImage()));
        choosePort(w);
        child<QPushButton>(&w, "resetIntoBootloaderLegacyPB")->click();
        // The three opening lines, then the given problems, then the disconnect line; an empty
        // problems list means a clean reset.
        const QStringList expected = QStringList{QStringLiteral("Selected USB/serial port opened."),
                                                 QStringLiteral("Attempting to send module into bootloader mode..."),
                                                 QStringLiteral("Wait until the module resets, then select the "
                                                                "bootloader USB/serial port above.")}
                                     + problems + QStringList{QStringLiteral("USB/serial port disconnected.")};
        QCOMPARE(logLines(&w), expected);
        // After a reset the window drops the port choice and waits for the bootloader port to be
        // chosen.
        QCOMPARE(steps(&w), ImageLoaded);
    }

private slots:
    void initTestCase()
    {
        // Every test relies on this folder; without it the enumerator would look at the host's
        // real devices.
        QVERIFY(root.isValid());
        SerialPortEnumerator::setRootPath(root.path());
        // An empty model for every path lists ports by name alone, so the texts do not depend on
        // the host.
        SerialPortEnumerator::setModelLookup([](const QString &) { return QString(); });
    }
    void cleanupTestCase()
    {
        // Restores the enumerator's defaults so later code in the same process sees the real
        // devices again.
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
        // Checks that the build-date placeholder was filled in and not left in the label.
        QVERIFY(!child<QLabel>(&w, "buildDateL")->text().contains(QLatin1String("%1")));
    }

    void showsImageDetails_data()
    {
        QTest::addColumn<quint8>("encrypted");
        QTest::addColumn<QString>("shown");
        // The rows show that only a zero byte counts as unencrypted; 1 and any other nonzero value
        // are both shown as Yes.
        QTest::newRow("plain") << quint8(0) << QStringLiteral("No");
        QTest::newRow("encrypted") << quint8(1) << QStringLiteral("Yes");
        QTest::newRow("any other value") << quint8(0xA5) << QStringLiteral("Yes");
    }
    void showsImageDetails()
    {
        QFETCH(quint8, encrypted);
        QFETCH(QString, shown);
        BlfLayout layout;
        // 100 packets of 1024 bytes gives the 102400 shown as the firmware size below.
        layout.packetCount = 100;
        layout.packetDataSize = 1024;
        layout.version = "2.3";
        layout.encrypted = encrypted;
        Window w;
        // Sets the window to the size it opens at, so the screenshot shows it as a user would.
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
                                "  Firmware Is Encrypted: %1\n"
                                "  Firmware Size: 102400")
                     .arg(shown));
        // Only one row saves a screenshot, so rows do not overwrite each other's file.
        if (encrypted == 1)
            saveScreenshot(&w, QStringLiteral("flashwright_image_loaded"));
    }

    // At the window's own size every line of the image details is in view; a taller window
    // shares its height 1 : 1 : 2 between the image details, the port list and the status log.
    void imageDetailsFitTheWindow()
    {
        Window w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        loadImage(w, imageFile(QStringLiteral("update.blf"), blf::makeImage()));
        QCOMPARE(steps(&w), ImageLoaded);
        // The size the window takes when shown without a resize; the rest of the test depends on
        // it.
        QCOMPARE(w.size(), QSize(868, 659));
        auto *info = child<QPlainTextEdit>(&w, "imageInfoTE");
        // Six blocks: the heading plus the five detail lines.
        QCOMPARE(info->document()->blockCount(), 6);
        // QTRY gives the layout the events it needs to settle before the scroll range is read.
        QTRY_COMPARE(info->verticalScrollBar()->maximum(), 0);
        const QRect last = info->cursorRect(QTextCursor(info->document()->lastBlock()));
        // The bottom of the last line's cursor rectangle must lie inside the viewport, which
        // proves the last line is not clipped.
        QVERIFY2(last.bottom() < info->viewport()->height(),
                 qPrintable(QStringLiteral("%1 of %2").arg(last.bottom()).arg(info->viewport()->height())));
        QVERIFY(!info->horizontalScrollBar()->isVisible());

        w.resize(868, 1200);
        auto height = [&w](const char *box) { return child<QGroupBox>(&w, box)->height(); };
        // Waits until the resize has been laid out before any heights are compared.
        QTRY_VERIFY(height("groupBox") > 400);
        const int image = height("imageGB");
        // The tolerances allow for rounding in the 1 : 1 : 2 split; for example an image box of
        // 300 pixels allows a port box of 298 to 302 and a log of 597 to 603.
        QVERIFY2(qAbs(height("comsGB") - image) <= 2, qPrintable(QStringLiteral("%1 %2").arg(height("comsGB")).arg(image)));
        QVERIFY2(qAbs(height("groupBox") - 2 * image) <= 3,
                 qPrintable(QStringLiteral("%1 %2").arg(height("groupBox")).arg(image)));

        // A larger font set after the window was built still leaves every line in view.
        QFont larger = w.font();
        // Doubling the point size after construction checks that the details box adapts to font
        // changes, not only to the font it was built with.
        larger.setPointSizeF(larger.pointSizeF() * 2);
        w.setFont(larger);
        w.resize(868, 659);
        QTRY_COMPARE(info->verticalScrollBar()->maximum(), 0);
    }

    // A rejected image is never left loaded: the window goes back to having no image.
    void rejectsBadImages_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QString>("message");
        const QByteArray good = blf::makeImage();
        QByteArray endMarker = good;
        // Clearing the end marker yields the header id mismatch.
        blf::putU32(&endMarker, blf::EndMarkerOffset, 0);
        QByteArray headerLength = good;
        blf::putU32(&headerLength, blf::HeaderLengthOffset, 1000);
        QByteArray packetHeaderSize = good;
        blf::putU32(&packetHeaderSize, blf::PacketHeaderSizeOffset, 64);
        QByteArray dataSize = good;
        // A huge packet data size makes the packets reach far past the end of the file.
        blf::putU32(&dataSize, blf::PacketDataSizeOffset, 0x7FFFFFFF);
        // 551 bytes is one short of the 552-byte header named in the header-length message, so
        // even the header cannot be read.
        QTest::newRow("short") << good.left(551) << QStringLiteral("The firmware file is not valid (read error).");
        QTest::newRow("end marker") << endMarker << QStringLiteral("The firmware file is not valid (header id missmatch).");
        QTest::newRow("header length")
            << headerLength << QStringLiteral("The firmware file is not valid (header length is not 552).");
        QTest::newRow("packet header size")
            << packetHeaderSize << QStringLiteral("The firmware file is not valid (packet header size is not 60).");
        QTest::newRow("packet data size")
            << dataSize << QStringLiteral("The firmware file is not valid (its packets reach past the end of the file).");
        // Dropping one byte keeps the header whole but cuts off the end of the last packet.
        QTest::newRow("truncated packets")
            << good.left(good.size() - 1)
            << QStringLiteral("The firmware file is not valid (its packets reach past the end of the file).");
    }
    void rejectsBadImages()
    {
        QFETCH(QByteArray, image);
        QFETCH(QString, message);
        Window w;
        // A good image is loaded first, so the test proves that a rejected image also clears the
        // one before it.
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
        // A path that does not exist gives a warning and no image.
        loadImage(w, root.path() + QStringLiteral("/absent.blf"));
        QCOMPARE(w.warnings.size(), 1);
        QCOMPARE(w.warnings[0].second, QStringLiteral("The selected file cannot be read."));
        QCOMPARE(steps(&w), NoImage);
    }

    // The image is opened only when it is a regular file, and without waiting: a pipe that
    // nobody writes to would hold the window for ever. The image loaded before is let go.
    void pipeNeverWaits()
    {
        Window w;
        loadImage(w, imageFile(QStringLiteral("good.blf"), blf::makeImage()));
        QCOMPARE(steps(&w), ImageLoaded);
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("update.blf"));
        // The peer's five seconds are far above the one-second bound below, so an open that waited
        // for the pipe would fail the timing check.
        LatePipePeer peer(pipe, std::chrono::seconds(5));
        QVERIFY(peer.isValid());
        QElapsedTimer clock;
        clock.start();
        loadImage(w, pipe);
        // Measured around the whole load, including the warning, which the overridden showWarning
        // records without blocking.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
        QCOMPARE(w.warnings.size(), 1);
        QCOMPARE(w.warnings[0].first, QStringLiteral("File error..."));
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
        // Leaves the folder in place but empty, so the enumerator finds no ports at all.
        QVERIFY(QDir(root.path()).mkdir(QStringLiteral("dev")));
        QTRY_COMPARE(steps(&w), ImageLoaded);
        auto *list = child<flashwright::PortsListWidget>(&w, "portsLW");
        // With no ports the list shows a placeholder row; selecting it must not count as choosing
        // a port.
        QTRY_COMPARE(list->item(0)->text(), QStringLiteral("(no ports detected)"));
        list->setCurrentRow(0);
        QCOMPARE(steps(&w), ImageLoaded);
    }

    void fullUpdate()
    {
        SimBootloader sim(StartWord);
        listDevice(sim.devicePath());
        // A default layout, so the packet count checked below is the one the image was built with.
        const BlfLayout layout;
        const QByteArray image = blf::makeImage(layout);
        Window w;
        QVERIFY(showAndWait(&w));
        loadImage(w, imageFile(QStringLiteral("update.blf"), image));
        choosePort(w);
        child<QPushButton>(&w, "startTransferPB")->click();
        // The click locks every control at once, including the exit button.
        QCOMPARE(steps(&w), Running);
        // The transfer runs on its own thread; the window returning to Step 2 marks its end, with
        // up to 15 seconds allowed.
        QTRY_COMPARE_WITH_TIMEOUT(steps(&w), ImageLoaded, 15000);
        QVERIFY(logFollowsEnd(&w));

        QCOMPARE(w.warnings.size(), 0);
        const QStringList log = logLines(&w);
        QCOMPARE(log.first(), QStringLiteral("Selected USB/serial port opened."));
        QCOMPARE(log.mid(log.size() - 2),
                 (QStringList{QStringLiteral("Firmware transfer complete."), QStringLiteral("USB/serial port disconnected.")}));
        // The bootloader must receive the image's header byte for byte.
        QCOMPARE(sim.receivedHeader(), image.left(blf::HeaderSize));
        const QList<SimServedPacket> served = sim.servedPackets();
        // As many packets served as the layout holds, and each one compared below with the
        // matching packet cut from the image.
        QCOMPARE(served.size(), int(layout.packetCount));
        for (const SimServedPacket &p : served)
            QCOMPARE(p.header + p.data, blf::packet(image, layout, quint32(p.number)));
        saveScreenshot(&w, QStringLiteral("flashwright_update_complete"));
    }

    // Every failure ends in the warning box with the controls back at Step 2.
    void failedUpdate_data()
    {
        // The fault is stored as an int and cast back to SimBootloader::Fault in the test.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<QString>("logged");
        // Each order lists the packet numbers the simulator requests in turn; the fault is set
        // with 1, and the expected message names packet 1.
        QTest::newRow("stall") << int(SimBootloader::SilentBeforeData) << QList<int>{0, 1}
                               << QStringLiteral("TIMEOUT: No data request for packet 1 was received. Failed!");
        // Here the simulator asks for packet 4, which the window logs as an invalid packet number.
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
        QVERIFY(showAndWait(&w));
        loadImage(w, imageFile(QStringLiteral("update.blf"), blf::makeImage()));
        choosePort(w);
        child<QPushButton>(&w, "startTransferPB")->click();
        // The warning is the sign that the transfer ended; its text and the log are checked after
        // it arrives.
        QTRY_COMPARE_WITH_TIMEOUT(w.warnings.size(), 1, 15000);
        QVERIFY(logFollowsEnd(&w));
        QCOMPARE(w.warnings[0].first, QStringLiteral("Transfer Error..."));
        QCOMPARE(w.warnings[0].second,
                 QStringLiteral("The firmware update failed!\n\nSee the transfer log for more information.\n"
                                "Reset the device, and attempt loading the firmware again."));
        QCOMPARE(steps(&w), ImageLoaded);
        const QStringList log = logLines(&w);
        // The failure line comes just before the disconnect, so the port is closed on every
        // failure path.
        QCOMPARE(log.mid(log.size() - 2), (QStringList{logged, QStringLiteral("USB/serial port disconnected.")}));
        QVERIFY(!log.contains(QStringLiteral("Firmware transfer complete.")));
        if (fault == int(SimBootloader::SilentBeforeData))
            saveScreenshot(&w, QStringLiteral("flashwright_update_failed"));
    }

    void portThatWillNotOpen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("update") << QStringLiteral("startTransferPB");
        QTest::newRow("reset") << QStringLiteral("resetIntoBootloaderLegacyPB");
    }
    void portThatWillNotOpen()
    {
        QFETCH(QString, button);
        // The link points at a path that does not exist, so the port is listed but opening it
        // fails.
        listDevice(root.path() + QStringLiteral("/no-such-device"));
        Window w;
        loadImage(w, imageFile(QStringLiteral("update.blf"), blf::makeImage()));
        choosePort(w);
        child<QPushButton>(&w, qPrintable(button))->click();
        // The open error is the whole log: nothing else is tried once the port cannot be opened.
        QCOMPARE(logLines(&w), QStringList{QStringLiteral("ERROR: could not open the specified USB/serial port!")});
        QCOMPARE(steps(&w), ImageLoaded);
        // No transfer thread is left behind when the port never opened.
        QVERIFY(w.findChildren<flashwright::FirmwareTransferThread *>().isEmpty());
    }

    // A module that takes no bytes: the reset says it could not be sent, and still closes the
    // port and goes back to choosing one.
    void resetThatCannotBeWritten()
    {
        StalledPeer peer(std::chrono::seconds(30));
        QVERIFY(peer.isValid());
        // fill must succeed first, so the window's reset write meets a peer that takes no more
        // bytes.
        QVERIFY(peer.fill());
        pressReset(peer.devicePath(), {QStringLiteral("ERROR: could not send the reset command to the module!")});
    }

    // The port opens at the rate chosen in the list, for the reset and for the update alike.
    void chosenBaudRate_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<uint>("speed");
        QTest::addColumn<QString>("button");
        // Each row pairs the text chosen in the list with the termios speed constant the device
        // should show afterwards.
        QTest::newRow("reset 2400") << QStringLiteral("2400") << uint(B2400) << QStringLiteral("resetIntoBootloaderLegacyPB");
        QTest::newRow("reset 19200") << QStringLiteral("19200") << uint(B19200) << QStringLiteral("resetIntoBootloaderLegacyPB");
        QTest::newRow("update 9600") << QStringLiteral("9600") << uint(B9600) << QStringLiteral("startTransferPB");
    }
    void chosenBaudRate()
    {
        QFETCH(QString, rate);
        QFETCH(uint, speed);
        QFETCH(QString, button);
        SimBootloader sim(StartWord);
        listDevice(sim.devicePath());
        Window w;
        loadImage(w, imageFile(QStringLiteral("update.blf"), blf::makeImage()));
        auto *baud = child<QComboBox>(&w, "baudRateCB");
        // The device must not already be at the chosen rate, so the final check proves the window
        // set it.
        QVERIFY(lineSpeed(sim.devicePath()) != speed_t(speed));
        baud->setCurrentIndex(baud->findText(rate));
        choosePort(w);
        child<QPushButton>(&w, qPrintable(button))->click();
        QTRY_COMPARE_WITH_TIMEOUT(steps(&w), ImageLoaded, 15000);
        QCOMPARE(w.warnings.size(), 0);
        QCOMPARE(logLines(&w).last(), QStringLiteral("USB/serial port disconnected."));
        // Read after the window has closed the port, so this is the speed the window left on the
        // device.
        QCOMPARE(uint(lineSpeed(sim.devicePath())), speed);
        QCOMPARE(baud->currentText(), rate);
        // Only the update runs a full transfer; a reset never completes the simulator.
        if (button == QLatin1String("startTransferPB"))
            QVERIFY(sim.completed());
    }

    // Another image picked while a port is chosen replaces the first one everywhere, and the
    // port has to be chosen again before anything is sent.
    void secondImageWhilePortChosen()
    {
        SimBootloader sim(StartWord);
        listDevice(sim.devicePath());
        Window w;
        loadImage(w, imageFile(QStringLiteral("first.blf"), blf::makeImage()));
        choosePort(w);

        BlfLayout layout;
        layout.version = "2.5";
        // 6 packets of 128 bytes give the 768 checked as the firmware size below.
        layout.packetCount = 6;
        layout.packetDataSize = 128;
        layout.seed = 7;
        const QByteArray second = blf::makeImage(layout);
        loadImage(w, imageFile(QStringLiteral("second.blf"), second));
        QCOMPARE(w.warnings.size(), 0);
        QCOMPARE(steps(&w), ImageLoaded);
        // Loading a new image clears the port choice, which is why the port is chosen again before
        // the transfer.
        QCOMPARE(child<flashwright::PortsListWidget>(&w, "portsLW")->currentItem(), nullptr);
        QCOMPARE(child<QLineEdit>(&w, "firmwareFileLE")->text(), root.path() + QStringLiteral("/second.blf"));
        const QStringList info = child<QPlainTextEdit>(&w, "imageInfoTE")->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(info.first(), QStringLiteral("Firmware File Details For \"second.blf\":"));
        QCOMPARE(info.last(), QStringLiteral("  Firmware Size: 768"));

        choosePort(w);
        child<QPushButton>(&w, "startTransferPB")->click();
        QTRY_COMPARE_WITH_TIMEOUT(steps(&w), ImageLoaded, 15000);
        QCOMPARE(w.warnings.size(), 0);
        // The header and packets sent must come from the second image, not the first.
        QCOMPARE(sim.receivedHeader(), second.left(blf::HeaderSize));
        const QList<SimServedPacket> served = sim.servedPackets();
        QCOMPARE(served.size(), 6);
        for (const SimServedPacket &p : served)
            QCOMPARE(p.header + p.data, blf::packet(second, layout, quint32(p.number)));
    }

    void resetIntoBootloader()
    {
        SimModule module;
        QVERIFY(module.isValid());
        pressReset(module.devicePath(), {});

        const QByteArray parameter(reinterpret_cast<const char *>(RESET_INTO_BOOTLOADER_PARAMETER), 3);
        const QByteArray legacy(reinterpret_cast<const char *>(LEGACY_RESET_SEQUENCE), 10);
        // QTRY waits for the bytes to arrive; the module must see a frame built from 0x05 and the
        // 3-byte parameter, then the 10-byte legacy sequence, in that order.
        QTRY_COMPARE(module.receivedBytes(), SimModule::frame(0x05, parameter) + legacy);
    }

    // Closing the window mid-transfer stops the thread before the port and file go.
    void closeDuringTransfer()
    {
        SimBootloader sim(StartWord);
        // The bootloader goes silent as set here, so the transfer thread is still running when the
        // window is deleted.
        sim.setFault(SimBootloader::SilentBeforeRequest, 1);
        listDevice(sim.devicePath());
        // On the heap so the test controls when the window is destroyed and can time it.
        Window *w = new Window;
        loadImage(*w, imageFile(QStringLiteral("update.blf"), blf::makeImage()));
        choosePort(*w);
        child<QPushButton>(w, "startTransferPB")->click();
        // Waits until packet 0's data has been sent, so the thread is mid-transfer when the window
        // is deleted.
        QTRY_VERIFY_WITH_TIMEOUT(logLines(w).contains(QStringLiteral("Sending packet 0 data.")), 10000);
        // QPointer clears itself when the thread object is destroyed, so the null check below
        // proves the window took the thread with it.
        QPointer<flashwright::FirmwareTransferThread> thread = w->findChild<flashwright::FirmwareTransferThread *>();
        QVERIFY(thread && thread->isRunning());
        QElapsedTimer clock;
        clock.start();
        delete w;
        // Deletion must not wait out the stalled transfer; it has to finish within a second.
        QVERIFY(clock.elapsed() < 1000);
        QVERIFY(thread.isNull());
    }
};

QTEST_MAIN(TestFlashwrightWindow)
#include "tst_flashwrightwindow.moc"
