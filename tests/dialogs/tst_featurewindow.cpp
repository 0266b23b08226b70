// The keypad, display, temperature, fan and 1-Wire device dialogs driven through the console's
// real window against the simulated module on a pseudo-terminal: one model of each family,
// checking the bytes the module receives and what the dialogs show of its answers, and that
// Escape, the port's closing and the window's closing leave no thread sending.
#include <QCheckBox>
#include <QDial>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include "bytesof.h"
#include "consoleconnect.h"
#include "dialogwidgets.h"
#include "display741dialog.h"
#include "display761dialog.h"
#include "dow761dialog.h"
#include "fan761dialog.h"
#include "hvpacketinterface.h"
#include "keypad741dialog.h"
#include "keypad761dialog.h"
#include "mainwindow.h"
#include "pngdump.h"
#include "simmodule.h"
#include "simnodexfeatures.h"
#include "simownfeatures.h"
#include "temperature761dialog.h"
#include "workerthread.h"

static const QString Model761 = QStringLiteral("HVX761:h1.5,f2.1");
static const QString Model741 = QStringLiteral("HVX741:h1.0,f1.0");
static const QString Model743 = QStringLiteral("HVX743:h1.0,f1.0");
static const QString Model913 = QStringLiteral("HVX913:h1.0,f1.4");
static const QByteArray SensorRom("\x28\x11\x22\x33\x44\x55\x66\x77", 8);
static const QByteArray OtherSensorRom("\x22\xA1\xA2\xA3\xA4\xA5\xA6\xA7", 8);
static const QByteArray SwitchRom("\x05\x01\x02\x03\x04\x05\x06\x07", 8);

// A cell of the dialog's device table.
static QString cell(QWidget *dialog, int row, int column)
{
    return cellText(child<QTableWidget>(dialog, "listTW"), row, column);
}

// What the module received, as "command: data bytes" in hexadecimal.
static QStringList received(const SimModule &module)
{
    QStringList out;
    for (const SimFrame &frame : module.receivedFrames())
        out.append(QStringLiteral("%1:%2").arg(frame.command, 2, 16, QLatin1Char('0')).arg(QString::fromLatin1(frame.data.toHex(' '))));
    return out;
}

static int runningThreads(QObject *parent)
{
    int count = 0;
    for (WorkerThread *thread : parent->findChildren<WorkerThread *>())
        count += thread->isRunning();
    return count;
}

// Escape hides the dialog with its threads stopped, and no packet reaches the module in the
// time a poll or scan would have sent several.
static bool escapeLeavesSilence(QDialog *dialog, SimModule &module)
{
    QTest::keyClick(dialog, Qt::Key_Escape);
    return !dialog->isVisible() && runningThreads(dialog) == 0 && wireStaysQuiet(module, 1200);
}

// A module of the given version with the features of both families, and the console connected
// to it. Destroyed window first, then the features, then the module.
struct Bench
{
    explicit Bench(const QString &version)
        : module(version)
    {
    }

    bool connect() { return connectIdentified(&window, &module); }

    // Presses a function's button and returns the dialog it opened.
    template <typename D> D *open(const char *button)
    {
        auto *pb = child<QPushButton>(&window, button);
        if (!QTest::qWaitFor([pb] { return pb->isEnabled(); }, 10000))
            return nullptr;
        module.clearReceived();
        pb->click();
        const QList<D *> dialogs = window.findChildren<D *>();
        return dialogs.isEmpty() || !dialogs.last()->isVisible() ? nullptr : dialogs.last();
    }

    SimModule module;
    SimOwnFeatures own { module, 100 };
    SimNodexFeatures nodex { module };
    MainWindow window;
};

class TestFeatureWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keypad_data();
    void keypad();
    void display761();
    void displayGraphic();
    void display743();
    void temperatureReports761();
    void temperaturePollingOnBoard();
    void fanReports761();
    void fanPollingOnBoard();
    void fanSpeedFollowsPower_data();
    void fanSpeedFollowsPower();
    void dowTransaction761();
    void dowScanOnBoard();
    void rescanReboots761_data();
    void rescanReboots761();
    void portCloseAndWindowCloseStopThreads();
    void keyReportWithoutKey_data();
    void keyReportWithoutKey();
    void shortFanPackets_data();
    void shortFanPackets();
};

void TestFeatureWindow::initTestCase()
{
    qRegisterMetaType<hvPacket_t>("hvPacket_t");
}

void TestFeatureWindow::keypad_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("enable");
    QTest::addColumn<int>("firstPress");
    QTest::addColumn<int>("keys");
    QTest::addColumn<QString>("screenshot");

    QTest::newRow("761") << Model761 << "17:3f 3f" << 1 << 6 << "dialog_keypad761";
    QTest::newRow("741") << Model741 << "17:0f 0f" << 13 << 4 << "dialog_keypad741";
}

void TestFeatureWindow::keypad()
{
    QFETCH(QString, version);
    QFETCH(int, firstPress);
    QFETCH(int, keys);
    Bench bench(version);
    QVERIFY(bench.connect());
    QPointer<KeypadDialog> dialog = keys == 6 ? static_cast<KeypadDialog *>(bench.open<Keypad761Dialog>("showKeypadPB"))
                                              : bench.open<Keypad741Dialog>("showKeypadPB");
    QVERIFY(dialog);
    QFETCH(QString, enable);
    QTRY_COMPARE(received(bench.module), QStringList { enable });

    bench.own.pressKey(firstPress);
    bench.own.pressKey(firstPress + keys - 1);
    QTRY_VERIFY(dialog->isKeyPressed(0) && dialog->isKeyPressed(keys - 1));
    QFETCH(QString, screenshot);
    QVERIFY(!saveScreenshot(dialog, screenshot).isEmpty());
    bench.own.pressKey(firstPress + keys); // release of the first key
    QTRY_VERIFY(!dialog->isKeyPressed(0));
    QVERIFY(dialog->isKeyPressed(keys - 1));

    // Closing the port deletes the keypad dialog.
    child<QToolButton>(&bench.window, "portClose761TB")->click();
    QVERIFY(dialog.isNull());
}

void TestFeatureWindow::display761()
{
    Bench bench(Model761);
    bench.own.setBrightnessContrast(80, 200);
    QVERIFY(bench.connect());
    auto *dialog = bench.open<Display761Dialog>("showDisplayPB");
    QVERIFY(dialog);
    QTRY_COMPARE(child<QSlider>(dialog, "contrastHS")->value(), 78);
    QCOMPARE(child<QSlider>(dialog, "brightnessHS")->value(), 80);
    QCOMPARE(child<QLabel>(dialog, "brightnessPctL")->text(), QStringLiteral("80%"));
    QTRY_COMPARE(received(bench.module), QStringList { "1e:" });

    // The read-back went nowhere; a move sends both values once.
    bench.module.clearReceived();
    child<QSlider>(dialog, "brightnessHS")->setValue(30);
    QTRY_COMPARE(received(bench.module), (QStringList { "0e:1e", "0d:c6" }));
    QCOMPARE(bench.own.brightness(), 30);
    QCOMPARE(bench.own.contrast(), 198);

    child<QLineEdit>(dialog, "line2LE")->setText(QStringLiteral("Hello \u20AC"));
    child<QPushButton>(dialog, "send2PB")->click();
    QTRY_COMPARE(bench.own.displayRows().at(1), QStringLiteral("Hello ?").leftJustified(20));
    QVERIFY(!saveScreenshot(dialog, QStringLiteral("dialog_display761")).isEmpty());
}

void TestFeatureWindow::displayGraphic()
{
    Bench bench(Model913);
    bench.own.setBrightnessContrast(64, 128);
    QVERIFY(bench.connect());
    auto *dialog = bench.open<Display761Dialog>("showDisplayPB");
    QVERIFY(dialog);
    QTRY_COMPARE(child<QSlider>(dialog, "brightnessHS")->value(), 64);
    QTRY_COMPARE(child<QSlider>(dialog, "contrastHS")->value(), 50);
    QTRY_COMPARE(received(bench.module), (QStringList { "0d:", "0e:" }));
}

void TestFeatureWindow::display743()
{
    Bench bench(Model743);
    bench.own.setBrightnessContrast(100, 255);
    QVERIFY(bench.connect());
    auto *dialog = bench.open<Display741Dialog>("showDisplayPB");
    QVERIFY(dialog);
    QTRY_COMPARE(child<QLabel>(dialog, "contrastPctL")->text(), QStringLiteral("100%"));
    child<QLineEdit>(dialog, "line1LE")->setText(QStringLiteral("Hi"));
    child<QPushButton>(dialog, "send1PB")->click();
    QTRY_COMPARE(bench.own.displayRows().at(0).left(16), QStringLiteral("Hi              "));
    bench.module.clearReceived();
    child<QSlider>(dialog, "contrastHS")->setValue(40);
    QTRY_COMPARE(received(bench.module), QStringList { "0d:14" });
    QVERIFY(!saveScreenshot(dialog, QStringLiteral("dialog_display743")).isEmpty());
}

void TestFeatureWindow::temperatureReports761()
{
    Bench bench(Model761);
    bench.own.addDevice(2, SensorRom, 400);
    bench.own.addDevice(5, SwitchRom);
    QVERIFY(bench.connect());
    auto *dialog = bench.open<Temperature761Dialog>("showTemperaturePB");
    QVERIFY(dialog);
    auto *toggle = child<QPushButton>(dialog, "toggleUpdatesPB");
    QTRY_VERIFY_WITH_TIMEOUT(toggle->isEnabled(), 15000);
    QCOMPARE(bench.module.frameCount(0x12), 32);
    QCOMPARE(cell(dialog, 2, 1), QStringLiteral("DS18B20"));
    QCOMPARE(cell(dialog, 2, 2), QStringLiteral("665544332211"));
    QVERIFY(cell(dialog, 5, 0).isEmpty());

    bench.module.clearReceived();
    toggle->click();
    QTRY_COMPARE(received(bench.module), QStringList { "13:04 00 00 00" });
    QTRY_COMPARE(cell(dialog, 2, 4), QStringLiteral("25.000"));
    bench.own.setTemperature(2, -162);
    QTRY_COMPARE(cell(dialog, 2, 4), QStringLiteral("-10.125"));
    QCOMPARE(cell(dialog, 2, 5), QStringLiteral("13.775"));
    QVERIFY(!saveScreenshot(dialog, QStringLiteral("dialog_temperature761")).isEmpty());

    toggle->click();
    QTRY_VERIFY(received(bench.module).contains(QStringLiteral("13:00 00 00 00")));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(dialog->isHidden());
    QCOMPARE(runningThreads(dialog), 0);
}

void TestFeatureWindow::temperaturePollingOnBoard()
{
    Bench bench(Model913);
    bench.nodex.addDevice(0, 3, SensorRom, 400);
    bench.nodex.addDevice(0, 4, SensorRom, 0, 1);
    bench.nodex.addDevice(1, 3, OtherSensorRom, -162);
    QVERIFY(bench.connect());
    auto *dialog = bench.open<Temperature761Dialog>("showTemperaturePB");
    QVERIFY(dialog);
    auto *toggle = child<QPushButton>(dialog, "toggleUpdatesPB");
    QTRY_VERIFY_WITH_TIMEOUT(toggle->isEnabled(), 10000);
    QCOMPARE(bench.module.frameCount(0x25), 16);
    QCOMPARE(cell(dialog, 3, 2), QStringLiteral("554433221128"));

    toggle->click();
    QTRY_COMPARE(cell(dialog, 3, 4), QStringLiteral("25.000"));
    QTRY_COMPARE(cell(dialog, 4, 4), QStringLiteral("CRC-Fail"));
    QVERIFY(!saveScreenshot(dialog, QStringLiteral("dialog_temperature913")).isEmpty());

    // Replies for the old board that arrive after the change are dropped.
    bench.module.setReplyDelay(300);
    bench.module.clearReceived();
    QTRY_VERIFY(bench.module.frameCount(0x25) > 0);
    child<QSpinBox>(dialog, "tempNODEXSB")->setValue(1);
    QCOMPARE(toggle->text(), QStringLiteral("Start Polling"));
    QTRY_VERIFY_WITH_TIMEOUT(toggle->isEnabled(), 10000);
    QTRY_COMPARE(cell(dialog, 3, 1), QStringLiteral("DS1822"));
    QTest::qWait(400);
    QVERIFY(cell(dialog, 3, 4).isEmpty());
    QVERIFY(cell(dialog, 4, 0).isEmpty());

    bench.module.setReplyDelay(0);
    toggle->click();
    QTRY_COMPARE(cell(dialog, 3, 4), QStringLiteral("-10.125"));

    QVERIFY(escapeLeavesSilence(dialog, bench.module));
}

void TestFeatureWindow::fanReports761()
{
    Bench bench(Model761);
    bench.own.setFanSpeed(0, 40, 10000);
    QVERIFY(bench.connect());
    auto *dialog = bench.open<Fan761Dialog>("showFanPB");
    QVERIFY(dialog);
    QTRY_COMPARE(received(bench.module), (QStringList { "1b:", "1e:" }));
    QTRY_COMPARE(child<QLabel>(dialog, "fan1Power")->text(), QStringLiteral("0 %"));

    QTRY_COMPARE(dialog->cursor().shape(), Qt::ArrowCursor);
    child<QDial>(dialog, "fan2Dial")->setValue(40);
    child<QSpinBox>(dialog, "fan3Glitch")->setValue(7);
    QTRY_COMPARE(bench.own.fanPower(), (QList<int> { 0, 40, 0, 0 }));
    QTRY_COMPARE(bench.own.glitchFilters(), (QList<int> { 1, 1, 7, 1 }));

    child<QCheckBox>(dialog, "fan1RPMEnabled")->click();
    QTRY_COMPARE(bench.own.fanReportingMask(), 1);
    // 27692308 / 2 x 37 / 10000
    QTRY_COMPARE(child<QLabel>(dialog, "fan1RPM")->text(), QStringLiteral("51231 RPM"));
    QCOMPARE(child<QLabel>(dialog, "fan2RPM")->text(), QStringLiteral("N/A RPM"));
    QVERIFY(!saveScreenshot(dialog, QStringLiteral("dialog_fan761")).isEmpty());

    // A new show reads the settings back: the module's reporting shows in the boxes.
    dialog->hide();
    dialog->show();
    QVERIFY(!child<QCheckBox>(dialog, "fan1RPMEnabled")->isChecked());
    QTRY_VERIFY(child<QCheckBox>(dialog, "fan1RPMEnabled")->isChecked());
    QTRY_COMPARE(child<QDial>(dialog, "fan2Dial")->value(), 40);
    QCOMPARE(child<QSpinBox>(dialog, "fan3Glitch")->value(), 7);
}

void TestFeatureWindow::fanPollingOnBoard()
{
    Bench bench(Model913);
    bench.nodex.setFanSettings(0, { 10, 20, 30, 40 }, { 2, 3, 4, 5 }, 0x05, 0x30);
    bench.nodex.setFanSpeed(0, 0, 40, 10000);
    bench.nodex.setFanSpeed(0, 1, 1, 0);
    QVERIFY(bench.connect());
    auto *dialog = bench.open<Fan761Dialog>("showFanPB");
    QVERIFY(dialog);
    QTRY_COMPARE(received(bench.module), QStringList { "25:01 00" });
    QTRY_COMPARE(child<QDial>(dialog, "fan4Dial")->value(), 40);
    QCOMPARE(child<QSpinBox>(dialog, "fan2Glitch")->value(), 3);
    QTRY_COMPARE(dialog->cursor().shape(), Qt::ArrowCursor);

    // A glitch change sends the board's fail-safe settings back as they were read.
    child<QSpinBox>(dialog, "fan1Glitch")->setValue(9);
    QTRY_COMPARE(bench.nodex.fans(0).glitch[0], 9);
    QCOMPARE(int(bench.nodex.fans(0).failSafeMask), 0x05);
    QCOMPARE(int(bench.nodex.fans(0).failSafeTimeout), 0x30);

    child<QCheckBox>(dialog, "fan2RPMEnabled")->click();
    QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(dialog, "fan1RPM")->text(), QStringLiteral("51231 RPM"), 5000);
    QCOMPARE(child<QLabel>(dialog, "fan2RPM")->text(), QStringLiteral("STOPPED"));
    QVERIFY(!saveScreenshot(dialog, QStringLiteral("dialog_fan913")).isEmpty());

    // A speed reply for the old board, late, is dropped after the board change.
    bench.nodex.setFanSpeed(0, 0, 100, 10000);
    bench.module.setReplyDelay(300);
    bench.module.clearReceived();
    QTRY_VERIFY_WITH_TIMEOUT(received(bench.module).contains(QStringLiteral("25:02 00")), 5000);
    child<QSpinBox>(dialog, "fanNODEXSB")->setValue(1);
    QCOMPARE(runningThreads(dialog), 0);
    QTest::qWait(500);
    QCOMPARE(child<QLabel>(dialog, "fan1RPM")->text(), QStringLiteral("N/A RPM"));
    QCOMPARE(child<QDial>(dialog, "fan4Dial")->value(), 0);

    bench.module.setReplyDelay(0);
    QTRY_COMPARE(dialog->cursor().shape(), Qt::ArrowCursor);
    child<QCheckBox>(dialog, "fan1RPMEnabled")->click();
    QTRY_VERIFY_WITH_TIMEOUT(received(bench.module).contains(QStringLiteral("25:02 01")), 5000);
    QVERIFY(escapeLeavesSilence(dialog, bench.module));
}

void TestFeatureWindow::fanSpeedFollowsPower_data()
{
    QTest::addColumn<QString>("version");
    QTest::newRow("own fans") << Model761;
    QTest::newRow("board fans") << Model913;
}

// Fans whose speed no test fixed turn with the power the dialog gives them: a stopped fan at
// 0 %, one too slow to time at 5 %, and full speed at 100 %.
void TestFeatureWindow::fanSpeedFollowsPower()
{
    QFETCH(QString, version);
    const QList<int> power { 83, 0, 5, 100 };
    const QStringList shown { "2490 RPM", "STOPPED", "SLOW", "3000 RPM" };
    Bench bench(version);
    QVERIFY(bench.connect());
    auto *dialog = bench.open<Fan761Dialog>("showFanPB");
    QVERIFY(dialog);
    QTRY_COMPARE(dialog->cursor().shape(), Qt::ArrowCursor);
    for (int k = 0; k < 4; ++k)
        child<QDial>(dialog, qPrintable(QStringLiteral("fan%1Dial").arg(k + 1)))->setValue(power[k]);
    const auto powerSet = [&bench, graphic = version == Model913] {
        if (!graphic)
            return bench.own.fanPower();
        const SimNodexFans fans = bench.nodex.fans(0);
        return QList<int>(fans.power, fans.power + SimNodexFans::FanCount);
    };
    QTRY_COMPARE(powerSet(), power);

    for (int k = 0; k < 4; ++k) {
        auto *box = child<QCheckBox>(dialog, qPrintable(QStringLiteral("fan%1RPMEnabled").arg(k + 1)));
        if (!box->isChecked())
            box->click();
    }
    const auto speedShown = [dialog](int k) {
        return child<QLabel>(dialog, qPrintable(QStringLiteral("fan%1RPM").arg(k + 1)))->text();
    };
    for (int k = 0; k < 4; ++k)
        QTRY_COMPARE_WITH_TIMEOUT(speedShown(k), shown[k], 5000);
}

void TestFeatureWindow::dowTransaction761()
{
    Bench bench(Model761);
    bench.own.addDevice(0, SensorRom);
    bench.own.addDevice(1, SwitchRom);
    QVERIFY(bench.connect());
    auto *dialog = bench.open<DOW761Dialog>("showDOWPB");
    QVERIFY(dialog);
    auto *scan = child<QPushButton>(dialog, "scanPB");
    QTRY_VERIFY_WITH_TIMEOUT(scan->isEnabled(), 10000);
    QCOMPARE(bench.module.frameCount(0x12), 32);
    QCOMPARE(cell(dialog, 1, 1), QStringLiteral("5"));
    QCOMPARE(cell(dialog, 1, 2), QStringLiteral("50403020105"));

    auto *table = child<QTableWidget>(dialog, "listTW");
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(child<QLabel>(dialog, "selectedDeviceL")->text(), QStringLiteral("1"));
    child<QLineEdit>(dialog, "dataLE")->setText(QStringLiteral("\\x41B"));
    child<QSpinBox>(dialog, "recieveSB")->setValue(3);
    bench.module.clearReceived();
    child<QPushButton>(dialog, "sendPacketPB")->click();
    QTRY_COMPARE(received(bench.module), QStringList { "14:01 03 41 42" });
    QTRY_COMPARE(cell(dialog, 1, 4), QStringLiteral("AB\\255"));
    QCOMPARE(cell(dialog, 1, 3), QStringLiteral("\\x41B"));
    QVERIFY(!saveScreenshot(dialog, QStringLiteral("dialog_dow761")).isEmpty());
}

void TestFeatureWindow::dowScanOnBoard()
{
    Bench bench(Model913);
    bench.nodex.addDevice(0, 2, SwitchRom);
    bench.nodex.addDevice(1, 6, SensorRom);
    bench.module.setReplyDelay(300);
    QVERIFY(bench.connect());
    auto *dialog = bench.open<DOW761Dialog>("showDOWPB");
    QVERIFY(dialog);
    auto *scan = child<QPushButton>(dialog, "scanPB");

    // Board 0's reply for index 2, late, arrives after the change to board 1 and is dropped.
    QTRY_VERIFY(received(bench.module).contains(QStringLiteral("25:03 00 02")));
    child<QSpinBox>(dialog, "dowNODEXSB")->setValue(1);
    QTRY_VERIFY_WITH_TIMEOUT(scan->isEnabled(), 10000);
    QTRY_COMPARE(cell(dialog, 6, 1), QStringLiteral("28"));
    QTest::qWait(400);
    QVERIFY(cell(dialog, 2, 0).isEmpty());

    bench.module.setReplyDelay(0);
    child<QSpinBox>(dialog, "dowNODEXSB")->setValue(0);
    QTRY_VERIFY_WITH_TIMEOUT(scan->isEnabled(), 10000);
    QCOMPARE(cell(dialog, 2, 1), QStringLiteral("5"));
    QVERIFY(cell(dialog, 6, 0).isEmpty());
    QVERIFY(!saveScreenshot(dialog, QStringLiteral("dialog_dow913")).isEmpty());

    // Escape during a scan with the boards' reset stops it.
    scan->click();
    QTRY_VERIFY(received(bench.module).contains(QStringLiteral("25:06")));
    QVERIFY(escapeLeavesSilence(dialog, bench.module));
}

// The port closes under running polls and a scan; then the window closes with them stopped.
void TestFeatureWindow::rescanReboots761_data()
{
    QTest::addColumn<QString>("function"); // the window's button
    QTest::addColumn<QString>("dialogClass");
    QTest::addColumn<QString>("scanButton");
    QTest::addColumn<QString>("idleButton"); // disabled while a scan runs
    QTest::addColumn<QString>("typeShown"); // of the sensor at index 2

    QTest::newRow("temperature") << "showTemperaturePB" << "Temperature761Dialog" << "rescanPB" << "toggleUpdatesPB"
                                 << "DS18B20";
    QTest::newRow("1-Wire") << "showDOWPB" << "DOW761Dialog" << "scanPB" << "scanPB" << "28";
}

// The scan button reboots the module with the reboot operation's confirmation bytes and leaves it
// the reboot's time before the first query; the scan on opening reboots nothing.
void TestFeatureWindow::rescanReboots761()
{
    // Below the scan's 5 s reboot wait by a margin for a slow machine's late delivery of the
    // reboot packet: a scan that queries at once shows a gap of one query pause.
    constexpr auto rebootPauseAtLeast = std::chrono::milliseconds(4000);
    QFETCH(QString, function);
    QFETCH(QString, dialogClass);
    QFETCH(QString, scanButton);
    QFETCH(QString, idleButton);
    Bench bench(Model761);
    bench.own.addDevice(2, SensorRom, 400);
    QVERIFY(bench.connect());
    auto *dialog = bench.open<QDialog>(qPrintable(function));
    QVERIFY(dialog);
    QCOMPARE(QString::fromLatin1(dialog->metaObject()->className()), dialogClass);
    auto *idle = child<QPushButton>(dialog, qPrintable(idleButton));
    QTRY_VERIFY_WITH_TIMEOUT(idle->isEnabled(), 15000);
    QCOMPARE(bench.module.frameCount(0x05), 0);
    QCOMPARE(bench.module.frameCount(0x12), 32);

    bench.module.clearReceived();
    child<QPushButton>(dialog, qPrintable(scanButton))->click();
    QVERIFY(!idle->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(idle->isEnabled(), 30000);
    QStringList expected { QStringLiteral("05:08 12 63") };
    for (int i = 0; i < 32; ++i)
        expected << QStringLiteral("12:%1").arg(i, 2, 16, QLatin1Char('0'));
    QCOMPARE(received(bench.module), expected);
    const QList<SimFrame> frames = bench.module.receivedFrames();
    QVERIFY2(frames.at(1).receivedAt - frames.at(0).receivedAt >= rebootPauseAtLeast,
        qPrintable(QStringLiteral("first query %1 ms after the reboot")
                       .arg(std::chrono::duration_cast<std::chrono::milliseconds>(
                           frames.at(1).receivedAt - frames.at(0).receivedAt).count())));
    QTEST(cell(dialog, 2, 1), "typeShown");
}

void TestFeatureWindow::portCloseAndWindowCloseStopThreads()
{
    Bench bench(Model913);
    bench.nodex.addDevice(0, 3, SensorRom, 400);
    auto *window = new MainWindow;
    QVERIFY(connectIdentified(window, &bench.module));
    auto open = [window](const char *button) {
        auto *pb = child<QPushButton>(window, button);
        QTRY_VERIFY_WITH_TIMEOUT(pb->isEnabled(), 10000);
        pb->click();
    };
    open("showTemperaturePB");
    auto *temperature = window->findChild<Temperature761Dialog *>();
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(temperature, "toggleUpdatesPB")->isEnabled(), 10000);
    child<QPushButton>(temperature, "toggleUpdatesPB")->click();
    open("showFanPB");
    child<QCheckBox>(window->findChild<Fan761Dialog *>(), "fan1RPMEnabled")->click();
    open("showDOWPB");
    QCOMPARE(runningThreads(window), 3); // two polls and the scan

    child<QToolButton>(window, "portClose761TB")->click();
    QCOMPARE(runningThreads(window), 0);
    QVERIFY(temperature->isVisible()); // the dialogs stay open
    QCOMPARE(child<QPushButton>(temperature, "toggleUpdatesPB")->text(), QStringLiteral("Start Polling"));

    // Opened again and polling, then the window goes with its dialogs.
    QVERIFY(connectIdentified(window, &bench.module));
    child<QPushButton>(temperature, "toggleUpdatesPB")->click();
    child<QCheckBox>(window->findChild<Fan761Dialog *>(), "fan1RPMEnabled")->click();
    QCOMPARE(runningThreads(window), 2);
    delete window;
    QVERIFY(wireStaysQuiet(bench.module, 600));
}

// The module sends a packet that no dialog takes, full of the given byte, and right behind it, in
// the same write, the short packet; returns once the window has had the short one. The port reads both
// into one packet record, so the short one's bytes past its data_length are the first one's.
static bool sendAfterFullPacket(Bench &bench, uint8_t filler, uint8_t command, const QByteArray &data)
{
    QSignalSpy received(bench.window.findChild<hvPacketInterface *>(), SIGNAL(recievedPacket(hvPacket_t)));
    bench.module.sendRaw(SimModule::frame(0x7E, QByteArray(HV_PACKET_MAX_DATA, char(filler)))
        + SimModule::frame(command, data));
    return QTest::qWaitFor(
        [&] {
            for (const QList<QVariant> &arguments : received) {
                const hvPacket_t packet = arguments.first().value<hvPacket_t>();
                if (packet.command == command && packet.data_length == data.size())
                    return true;
            }
            return false;
        },
        10000);
}

void TestFeatureWindow::keyReportWithoutKey_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("pressCode"); // of the key that a stale byte would press

    QTest::newRow("761, left key") << Model761 << 3;
    QTest::newRow("741, upper left key") << Model741 << 13;
    QTest::newRow("913, cross key") << Model913 << 6;
}

// A key report without its key code presses no key, whatever the packet before it held.
void TestFeatureWindow::keyReportWithoutKey()
{
    QFETCH(QString, version);
    QFETCH(int, pressCode);
    Bench bench(version);
    QVERIFY(bench.connect());
    QPointer<KeypadDialog> dialog = bench.open<KeypadDialog>("showKeypadPB");
    QVERIFY(dialog);
    QTRY_COMPARE(bench.module.frameCount(0x17), 1);

    QVERIFY(sendAfterFullPacket(bench, uint8_t(pressCode), 0x80, QByteArray()));
    for (int key = 0; key < 6; ++key)
        QVERIFY2(!dialog->isKeyPressed(key), qPrintable(QString::number(key)));
}

// What the fan dialog shows, fan by fan.
static QStringList fanDialogShows(QWidget *dialog)
{
    QStringList shown;
    for (int fan = 1; fan <= FanCount; ++fan) {
        const QByteArray n = QByteArray::number(fan);
        shown << QStringLiteral("%1: %2 %3 glitch %4 %5 %6")
                     .arg(fan)
                     .arg(child<QDial>(dialog, "fan" + n + "Dial")->value())
                     .arg(child<QLabel>(dialog, "fan" + n + "Power")->text())
                     .arg(child<QSpinBox>(dialog, "fan" + n + "Glitch")->value())
                     .arg(child<QCheckBox>(dialog, "fan" + n + "RPMEnabled")->isChecked() ? "on" : "off")
                     .arg(child<QLabel>(dialog, "fan" + n + "RPM")->text());
    }
    return shown;
}

void TestFeatureWindow::shortFanPackets_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("data");

    // 0x0F monitors all four fans; a stale 60 would be a glitch filter, a power or a tach count.
    QTest::newRow("status without the glitch filters")
        << 0x5E << bytesOf({ 0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9 });
    QTest::newRow("status, empty") << 0x5E << QByteArray();
    QTest::newRow("power of three fans") << 0x5B << bytesOf({ 10, 20, 30 });
    QTest::newRow("speed report without its ticks") << 0x81 << bytesOf({ 0, 100, 0x10 });
    QTest::newRow("speed report, empty") << 0x81 << QByteArray();
}

// Short replies and reports of the 761 family change nothing in the fan dialog.
void TestFeatureWindow::shortFanPackets()
{
    QFETCH(int, command);
    QFETCH(QByteArray, data);
    Bench bench(Model761);
    QVERIFY(bench.connect());
    auto *dialog = bench.open<Fan761Dialog>("showFanPB");
    QVERIFY(dialog);
    QTRY_COMPARE(received(bench.module), (QStringList { "1b:", "1e:" }));
    QTRY_COMPARE(dialog->cursor().shape(), Qt::ArrowCursor);
    QTRY_COMPARE(child<QLabel>(dialog, "fan1Power")->text(), QStringLiteral("0 %"));
    const QStringList before = fanDialogShows(dialog);

    QVERIFY(sendAfterFullPacket(bench, 60, uint8_t(command), data));
    QCOMPARE(fanDialogShows(dialog), before);
}

QTEST_MAIN(TestFeatureWindow)
#include "tst_featurewindow.moc"
