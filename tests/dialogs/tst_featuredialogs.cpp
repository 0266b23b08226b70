// The keypad, display, temperature, fan and 1-Wire device dialogs on their own: what each sends
// for the user's input and for its own timers and threads, and what it shows of the replies fed
// to its slots.
#include <QCheckBox>
#include <QDial>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include "dialogwidgets.h"
#include "display741dialog.h"
#include "display761dialog.h"
#include "dow761dialog.h"
#include "fan761dialog.h"
#include "keypad741dialog.h"
#include "keypad761dialog.h"
#include "moduleversion.h"
#include "workerthread.h"
#include "temperature761dialog.h"
#include "bytesof.h"
#include "testpackets.h"


// The packets a dialog emitted, as "command: data bytes" in hexadecimal.
static QStringList sent(const QSignalSpy &spy)
{
    // Each spy entry holds the arguments of one emission; the packet is argument 0, so this list
    // keeps the order in which the dialog emitted.
    QStringList out;
    for (const QList<QVariant> &args : spy) {
        const hvPacket_t packet = args.at(0).value<hvPacket_t>();
        // The command is padded to two lowercase hex digits, and the payload bytes are joined by
        // single spaces; a packet with no payload gives "0d:" with nothing after the colon.
        out.append(QStringLiteral("%1:%2")
                       .arg(packet.command, 2, 16, QLatin1Char('0'))
                       .arg(QString::fromLatin1(packetPayload(packet).toHex(' '))));
    }
    return out;
}

// A cell of the dialog's device table.
static QString cell(QWidget *dialog, int row, int column)
{
    // child() stops the whole run with qFatal if the dialog has no "listTW", so a renamed table
    // fails loudly instead of reading as empty cells.
    return cellText(child<QTableWidget>(dialog, "listTW"), row, column);
}

// Counts the dialog's WorkerThread children that are running now; a thread that finished but was
// not deleted is not counted.
static int runningThreads(QObject *dialog)
{
    int count = 0;
    // isRunning() returns a bool, which adds 0 or 1 to the count.
    for (WorkerThread *thread : dialog->findChildren<WorkerThread *>())
        count += thread->isRunning();
    return count;
}

static bool threadsStopped(QObject *dialog)
{
    // The poll and scan tests call this right after a synchronous step, such as Escape or a board
    // change, so it shows that the dialog waited for its threads before returning.
    return runningThreads(dialog) == 0;
}

class TestFeatureDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keypad761();
    void keypad741();
    void display761SendsKnownValuesAfterRest();
    void display761ReadBack();
    void display761Lines();
    void display741_data();
    void display741();
    void temperatureDecoding761();
    void temperatureScanAndPolling();
    void dowTransactionFollowsCurrentRow();
    void dowBoardFamily();
    void fanBoard();
    void fanOwnConnectors();
    void fanPowerReplyLengths_data();
    void fanPowerReplyLengths();
};

void TestFeatureDialogs::initTestCase()
{
    // The dialogs are built from the "quillon" resources, which must be registered before any
    // dialog is created.
    Q_INIT_RESOURCE(quillon);
    // QSignalSpy can only record sendPacket(hvPacket_t) once the type is a registered metatype;
    // without this each spy is invalid and records nothing.
    qRegisterMetaType<hvPacket_t>("hvPacket_t");
}

void TestFeatureDialogs::keypad761()
{
    QWidget parent;
    // The dialog is a child of the stack parent, so it is deleted when the parent goes out of
    // scope at the end of the test.
    auto *dialog = new Keypad761Dialog(&parent);
    QSignalSpy spy(dialog, SIGNAL(sendPacket(hvPacket_t)));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Keypad Activity"));
    QCOMPARE(child<QGraphicsView>(dialog, "view")->sceneRect(), QRectF(0, 0, 270, 251));

    dialog->show();
    // Showing the dialog sends this packet at once, with no timer, so the spy can be checked
    // without waiting.
    QCOMPARE(sent(spy), QStringList { "17:3f 3f" });

    // Builds a six-character map of keys 0 to 5 from isKeyPressed, with 'x' for held and '.' for
    // free, so that one comparison checks every key.
    auto pressed = [dialog] {
        QString keys;
        for (int k = 0; k < 6; ++k)
            keys += dialog->isKeyPressed(k) ? QLatin1Char('x') : QLatin1Char('.');
        return keys;
    };
    // Code 9 is the release code for key 2 in this test's sequence; releasing a key that is not
    // held changes nothing.
    dialog->updateKey(9); // release of a key not held
    QCOMPARE(pressed(), QStringLiteral("......"));
    dialog->updateKey(1);
    dialog->updateKey(5);
    // In the sequence 1, 5, 1, codes 1 and 5 press keys 0 and 4, and the second 1 leaves key 0
    // held, so a repeated press does not toggle the key.
    dialog->updateKey(1);
    QCOMPARE(pressed(), QStringLiteral("x...x."));
    // Neither 14 nor 0 changes any key on the 761 keypad.
    dialog->updateKey(14); // a 741 code
    dialog->updateKey(0);
    QCOMPARE(pressed(), QStringLiteral("x...x."));
    // Code 7 releases key 0, the key that code 1 pressed, and key 4 stays held.
    dialog->updateKey(7);
    QCOMPARE(pressed(), QStringLiteral("....x."));

    dialog->hide();
    dialog->show();
    // A second show sends the same packet again, so the packet is tied to each show and not only
    // to the first.
    QCOMPARE(sent(spy), (QStringList { "17:3f 3f", "17:3f 3f" }));
}

void TestFeatureDialogs::keypad741()
{
    QWidget parent;
    auto *dialog = new Keypad741Dialog(&parent);
    QSignalSpy spy(dialog, SIGNAL(sendPacket(hvPacket_t)));
    QCOMPARE(dialog->objectName(), QStringLiteral("Keypad741Dialog"));
    QCOMPARE(child<QGraphicsView>(dialog, "view")->sceneRect(), QRectF(0, 0, 224, 205));
    dialog->show();
    // Each keypad model expects its own packet on show, so the two models are not interchangeable.
    QCOMPARE(sent(spy), QStringList { "17:0f 0f" });
    // Code 16 presses no key here, since only key 3 is held after the next line.
    dialog->updateKey(16);
    dialog->updateKey(3);
    QVERIFY(dialog->isKeyPressed(3));
    QVERIFY(!dialog->isKeyPressed(2));
    // Code 20 releases key 3, which code 3 pressed.
    dialog->updateKey(20);
    QVERIFY(!dialog->isKeyPressed(3));
}

void TestFeatureDialogs::display761SendsKnownValuesAfterRest()
{
    QWidget parent;
    // Model 761 starts with no read-back of brightness or contrast, which is the state this test
    // relies on.
    Display761Dialog dialog(&parent, 761);
    QSignalSpy spy(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    auto *brightness = child<QSlider>(&dialog, "brightnessHS");
    auto *contrast = child<QSlider>(&dialog, "contrastHS");

    // Before any read-back only the slider the user moved is known: contrast 0 is not written.
    brightness->setValue(10);
    // The three moves fall within one debounce window, so only the last value, 30, goes out.
    brightness->setValue(20);
    brightness->setValue(30);
    // The percentage label follows the slider at once, even though the packet waits for the timer.
    QCOMPARE(child<QLabel>(&dialog, "brightnessPctL")->text(), QStringLiteral("30%"));
    // Nothing is sent in the same event-loop turn as the moves; only a timer firing later sends.
    QVERIFY(spy.isEmpty());
    // 0x1e is 30, the last brightness value; contrast has never been read or moved, so no 0x0d
    // packet goes with it.
    QTRY_COMPARE(sent(spy), QStringList { "0e:1e" });

    // Moves within 50 ms of each other are sent once, both values in order.
    spy.clear();
    contrast->setValue(20);
    contrast->setValue(50);
    QVERIFY(spy.isEmpty());
    // Contrast 50 is sent as 0x7f: 50% of 255 is 127.5, taken down to 127. Brightness 30 (0x1e) is
    // sent again first because it is now known.
    QTRY_COMPARE(sent(spy), (QStringList { "0e:1e", "0d:7f" }));
    QTest::qWait(120);
    // After another 120 ms the spy still holds 2 entries, so the timer is one-shot and does not
    // repeat the send.
    QCOMPARE(spy.size(), 2);

    spy.clear();
    contrast->setValue(100);
    // 100% is sent as 255 (0xff), the top of the byte range.
    QTRY_COMPARE(sent(spy), (QStringList { "0e:1e", "0d:ff" }));
    spy.clear();
    contrast->setValue(1);
    // 1% is sent as 0x02: 2.55 is taken down to 2, and it does not round to 3.
    QTRY_COMPARE(sent(spy), (QStringList { "0e:1e", "0d:02" }));
}

void TestFeatureDialogs::display761ReadBack()
{
    QWidget parent;
    // Model 913 takes the read-back path that the 761 test above does not.
    Display761Dialog dialog(&parent, 913);
    QSignalSpy spy(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    dialog.show();
    // Showing asks for contrast (0d) and then brightness (0e), both with empty payloads.
    QCOMPARE(sent(spy), (QStringList { "0d:", "0e:" }));
    spy.clear();

    auto *brightness = child<QSlider>(&dialog, "brightnessHS");
    auto *contrast = child<QSlider>(&dialog, "contrastHS");
    // A -1 argument leaves that setting as it was; contrast 200 of 255 is 78.4%, shown as 78.
    dialog.updateBrightnessContrast(-1, 200);
    QCOMPARE(brightness->value(), 0);
    QCOMPARE(contrast->value(), 78);
    QCOMPARE(child<QLabel>(&dialog, "contrastPctL")->text(), QStringLiteral("78%"));
    QCOMPARE(child<QLabel>(&dialog, "brightnessPctL")->text(), QStringLiteral("100%"));
    // A brightness read of 150 is clamped to the slider's maximum of 100.
    dialog.updateBrightnessContrast(150, -1);
    QCOMPARE(brightness->value(), 100);
    QCOMPARE(child<QLabel>(&dialog, "brightnessPctL")->text(), QStringLiteral("100%"));
    dialog.updateBrightnessContrast(-1, 0);
    QCOMPARE(child<QLabel>(&dialog, "contrastPctL")->text(), QStringLiteral("0%"));
    dialog.updateBrightnessContrast(-1, 128);
    // The wait is longer than the debounce window, so a send started by a read-back would have
    // shown up by now.
    QTest::qWait(120);
    QVERIFY(spy.isEmpty()); // a read-back is never sent back

    // Now both are known: a brightness move sends the contrast read back with it.
    brightness->setValue(40);
    // Contrast read back as 128 sets the slider to 50 (128/255 is about 50.2%), and 50% goes out
    // as 0x7f; brightness 40 goes out as 0x28.
    QTRY_COMPARE(sent(spy), (QStringList { "0e:28", "0d:7f" }));
}

void TestFeatureDialogs::display761Lines()
{
    QWidget parent;
    Display761Dialog dialog(&parent, 761);
    dialog.show();
    // The spy starts after show, so the packets sent on show are not in this list.
    QSignalSpy spy(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    child<QLineEdit>(&dialog, "line3LE")->setText(QStringLiteral("Hi"));
    child<QPushButton>(&dialog, "send3PB")->click();
    QCOMPARE(sent(spy), QStringList { "1f:00 02 48 69" });

    // Return sends its own line once, and presses no button besides.
    spy.clear();
    auto *line2 = child<QLineEdit>(&dialog, "line2LE");
    line2->setText(QStringLiteral("ok"));
    line2->setFocus();
    QTest::keyClick(line2, Qt::Key_Return);
    QCOMPARE(sent(spy), QStringList { "1f:00 01 6f 6b" });
    QVERIFY(dialog.isVisible());
}

void TestFeatureDialogs::display741_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("contrast100");
    QTest::addColumn<QString>("contrast1");

    // Model 741 scales contrast to 0..255 like the 761: 100% gives 0xff and 1% gives 0x02.
    QTest::newRow("741") << 741 << "1f:00 00 48 69" << "0d:ff" << "0d:02";
    // Model 284 scales contrast to 0..50: 100% gives 0x32 (50), and 1% gives 0.5, taken down to 0.
    QTest::newRow("284") << 284 << "1f:00 00 48 69" << "0d:32" << "0d:00";
    // Model 743 uses command 07 and pads "Hi" with spaces (0x20) to 16 bytes, instead of the 1f
    // packet with a line index.
    QTest::newRow("743") << 743 << "07:48 69 20 20 20 20 20 20 20 20 20 20 20 20 20 20" << "0d:32" << "0d:00";
}

void TestFeatureDialogs::display741()
{
    QFETCH(int, model);
    QWidget parent;
    Display741Dialog dialog(&parent, model);
    QSignalSpy spy(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    dialog.show();
    // On show, every model in the rows sends the same single request, 1e, with no payload.
    QCOMPARE(sent(spy), QStringList { "1e:" });

    spy.clear();
    child<QSlider>(&dialog, "brightnessHS")->setValue(60);
    child<QSlider>(&dialog, "contrastHS")->setValue(100);
    child<QSlider>(&dialog, "contrastHS")->setValue(1);
    QFETCH(QString, contrast100);
    QFETCH(QString, contrast1);
    // Unlike the 761 dialog, these sends happen at once with no debounce, one packet per move, and
    // brightness 60 goes out as 0x3c.
    QCOMPARE(sent(spy), (QStringList { "0e:3c", contrast100, contrast1 }));

    spy.clear();
    // Brightness 150 is clamped to 100, and contrast 255 is shown as 100%; a read-back never
    // sends.
    dialog.updateBrightnessContrast(150, 255);
    QCOMPARE(child<QSlider>(&dialog, "brightnessHS")->value(), 100);
    QCOMPARE(child<QLabel>(&dialog, "contrastPctL")->text(), QStringLiteral("100%"));
    QVERIFY(spy.isEmpty());

    auto *line1 = child<QLineEdit>(&dialog, "line1LE");
    line1->setText(QStringLiteral("Hi"));
    line1->setFocus();
    QTest::keyClick(line1, Qt::Key_Return);
    QVERIFY(spy.isEmpty()); // Return sends nothing here
    child<QPushButton>(&dialog, "send1PB")->click();
    // value(0) yields an empty string if nothing was sent, so a missing packet fails the compare
    // instead of crashing.
    QTEST(sent(spy).value(0), "line1");
}

void TestFeatureDialogs::temperatureDecoding761()
{
    QWidget parent;
    // Model 761 hides the NODEX board group, since this model reads its own sensors.
    Temperature761Dialog dialog(&parent, 761);
    QSignalSpy spy(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    QVERIFY(child<QGroupBox>(&dialog, "tempNODEXGB")->isHidden());
    QCOMPARE(child<QPushButton>(&dialog, "toggleUpdatesPB")->text(), QStringLiteral("Start Reporting"));

    const QByteArray rom = bytesOf({ 0x28, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77 });
    // Subcommand 0x52 carries an index byte and then an 8-byte ROM; index 3 fills row 3.
    dialog.updateTempInformation(makePacket(0x52, bytesOf({ 3 }) + rom));
    // Family 0x10 is not listed as a temperature sensor here, so row 4 stays empty.
    dialog.updateTempInformation(makePacket(0x52, bytesOf({ 4, 0x10, 1, 2, 3, 4, 5, 6, 7 }))); // not a sensor
    // With only 7 ROM bytes after the index, the packet is dropped and row 5 stays empty.
    dialog.updateTempInformation(makePacket(0x52, bytesOf({ 5 }) + rom.left(7))); // short: stale bytes
    // Index 40 is past the table, so nothing is written.
    dialog.updateTempInformation(makePacket(0x52, bytesOf({ 40 }) + rom)); // no such row
    // Bytes 5E FF form 0xFF5E, which is -162 as signed 16 bits; divided by 16 this gives -10.125,
    // shown in column 4.
    dialog.updateTempInformation(makePacket(0x82, bytesOf({ 3, 0x5E, 0xFF })));
    // The table has no index 33, so this reading is dropped.
    dialog.updateTempInformation(makePacket(0x82, bytesOf({ 33, 0x5E, 0xFF })));
    QCOMPARE(cell(&dialog, 3, 0), QStringLiteral("3"));
    QCOMPARE(cell(&dialog, 3, 1), QStringLiteral("DS18B20"));
    // The serial column shows ROM bytes 6 down to 1, in reverse order, leaving out the family byte
    // and the last byte.
    QCOMPARE(cell(&dialog, 3, 2), QStringLiteral("665544332211"));
    QCOMPARE(cell(&dialog, 3, 3), QStringLiteral("FF5E"));
    QCOMPARE(cell(&dialog, 3, 4), QStringLiteral("-10.125"));
    // -10.125 °C is -10.125 × 9/5 + 32 = 13.775, the Fahrenheit column.
    QCOMPARE(cell(&dialog, 3, 5), QStringLiteral("13.775"));
    QVERIFY(cell(&dialog, 4, 0).isEmpty());
    QVERIFY(cell(&dialog, 5, 0).isEmpty());
    const QTableWidgetItem *item = child<QTableWidget>(&dialog, "listTW")->item(3, 2);
    QCOMPARE(item->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(item->textAlignment(), int(Qt::AlignCenter));

    // Reporting asks for the sensors found: index 3 only.
    dialog.toggleUpdating();
    QCOMPARE(child<QPushButton>(&dialog, "toggleUpdatesPB")->text(), QStringLiteral("Stop Reporting"));
    dialog.toggleUpdating();
    QCOMPARE(child<QPushButton>(&dialog, "toggleUpdatesPB")->text(), QStringLiteral("Start Updates"));
    // Starting sends the mask 08 00 00 00; stopping sends an all-zero mask.
    QCOMPARE(sent(spy), (QStringList { "13:08 00 00 00", "13:00 00 00 00" }));
}

void TestFeatureDialogs::temperatureScanAndPolling()
{
    QWidget parent;
    // Model 913 reads sensors through NODEX boards: it scans on show and polls with a thread
    // instead of asking for reports.
    Temperature761Dialog dialog(&parent, 913);
    QSignalSpy spy(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    auto *toggle = child<QPushButton>(&dialog, "toggleUpdatesPB");
    QCOMPARE(toggle->text(), QStringLiteral("Start Polling"));
    QCOMPARE(child<QPushButton>(&dialog, "rescanPB")->text(), QStringLiteral("Scan For Sensors (reboots all NODEX's)"));

    dialog.show();
    // The toggle is disabled while the scan on show runs and enabled again when the scan ends.
    QVERIFY(!toggle->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(toggle->isEnabled(), 10000);
    QStringList queries;
    // The scan sends one 25:03 query per board slot, 0 to 15; the last byte is the slot.
    for (int i = 0; i < 16; ++i)
        queries << QStringLiteral("25:03 00 %1").arg(i, 2, 16, QLatin1Char('0'));
    QTRY_COMPARE(sent(spy), queries);

    const QByteArray rom = bytesOf({ 0x22, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77 });
    // A board reply is subcommand 3, board 0, index 5, and the ROM; family 0x22 is shown as
    // "DS1822" in row 5.
    dialog.updateTempInformation(makePacket(0x65, bytesOf({ 3, 0, 5 }) + rom));
    // Only replies for the board the dialog shows are kept, so the board 1 reply leaves row 6
    // empty.
    dialog.updateTempInformation(makePacket(0x65, bytesOf({ 3, 1, 6 }) + rom)); // another board
    QCOMPARE(cell(&dialog, 5, 1), QStringLiteral("DS1822"));
    // Here the serial column shows ROM bytes 5 down to 0.
    QCOMPARE(cell(&dialog, 5, 2), QStringLiteral("554433221122"));
    QVERIFY(cell(&dialog, 6, 0).isEmpty());

    spy.clear();
    toggle->click();
    QCOMPARE(toggle->text(), QStringLiteral("Stop Polling"));
    // The poll thread asks for the reading of the found sensor, index 5, on board 0.
    QTRY_VERIFY_WITH_TIMEOUT(sent(spy).contains(QStringLiteral("25:04 00 05")), 5000);
    // Board replies hold 12-bit readings: 0x0F5E sign-extends from 12 bits to -162, and -162/16 is
    // -10.125.
    dialog.updateTempInformation(makePacket(0x65, bytesOf({ 4, 0, 5, 0x5E, 0x0F })));
    QCOMPARE(cell(&dialog, 5, 4), QStringLiteral("-10.125"));

    // A rescan stops the polling, and readings that arrive during the scan are dropped.
    child<QSpinBox>(&dialog, "tempNODEXSB")->setValue(2);
    QCOMPARE(toggle->text(), QStringLiteral("Start Polling"));
    QVERIFY(cell(&dialog, 5, 0).isEmpty());
    dialog.updateTempInformation(makePacket(0x65, bytesOf({ 3, 2, 5 }) + rom)); // taken during a scan
    // A reading that arrives during the scan is not shown, even for a row that the scan has just
    // filled.
    dialog.updateTempInformation(makePacket(0x65, bytesOf({ 4, 2, 5, 0x90, 0x01 })));
    QVERIFY(cell(&dialog, 5, 4).isEmpty());
    QCOMPARE(cell(&dialog, 5, 1), QStringLiteral("DS1822"));
    QTRY_VERIFY_WITH_TIMEOUT(toggle->isEnabled(), 10000);
    dialog.updateTempInformation(makePacket(0x65, bytesOf({ 4, 2, 5, 0x90, 0x01 })));
    // After the scan ends readings are shown again: 0x0190 is 400, and 400/16 is 25.000.
    QCOMPARE(cell(&dialog, 5, 4), QStringLiteral("25.000"));

    // Escape stops the poll thread at once.
    toggle->click();
    // Polling runs on a WorkerThread child, so a running thread can be seen here.
    QVERIFY(!threadsStopped(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isHidden());
    // Escape both hides the dialog and stops the thread before keyClick returns.
    QVERIFY(threadsStopped(&dialog));
    QCOMPARE(toggle->text(), QStringLiteral("Start Polling"));
}

void TestFeatureDialogs::dowTransactionFollowsCurrentRow()
{
    QWidget parent;
    // Model 761 scans its own 1-Wire bus, so the board group is hidden.
    DOW761Dialog dialog(&parent, 761);
    QSignalSpy spy(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    QVERIFY(child<QGroupBox>(&dialog, "dowNODEXGB")->isHidden());
    auto *send = child<QPushButton>(&dialog, "sendPacketPB");
    auto *scan = child<QPushButton>(&dialog, "scanPB");
    QVERIFY(!send->isEnabled() && !scan->isEnabled());
    dialog.show();

    const QByteArray rom = bytesOf({ 0x28, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77 });
    // Index 0 with family 0x28 fills row 0; index 2 with family 0x01 fills row 2.
    dialog.updateDOWDeviceInformation(makePacket(0x52, bytesOf({ 0 }) + rom));
    dialog.updateDOWDeviceInformation(makePacket(0x52, bytesOf({ 2, 0x01, 9, 9, 9, 9, 9, 9, 9 })));
    // A device whose ROM bytes are all zero except the last two is not listed, and row 3 stays
    // empty.
    dialog.updateDOWDeviceInformation(makePacket(0x52, bytesOf({ 3, 0, 0, 0, 0, 0, 0, 9, 9 }))); // zero id
    dialog.updateDOWDeviceInformation(makePacket(0x52, bytesOf({ 4 }) + rom.left(7))); // short
    dialog.updateDOWDeviceInformation(makePacket(0x52, bytesOf({ 50 }) + rom)); // no such row
    QTRY_VERIFY_WITH_TIMEOUT(scan->isEnabled(), 10000);
    // The scan on show queries every index from 0 to 31 with command 12, which makes 32 packets.
    QCOMPARE(spy.size(), 32);
    QCOMPARE(sent(spy).constFirst(), QStringLiteral("12:00"));
    QCOMPARE(sent(spy).constLast(), QStringLiteral("12:1f"));
    QCOMPARE(cell(&dialog, 0, 1), QStringLiteral("28"));
    // The serial column shows the ROM from byte 5 down to byte 0, with the family byte last.
    QCOMPARE(cell(&dialog, 0, 2), QStringLiteral("554433221128"));
    QCOMPARE(cell(&dialog, 2, 1), QStringLiteral("1"));
    QVERIFY(cell(&dialog, 3, 0).isEmpty());
    QVERIFY(cell(&dialog, 4, 0).isEmpty());

    auto *label = child<QLabel>(&dialog, "selectedDeviceL");
    auto *table = child<QTableWidget>(&dialog, "listTW");
    // After the scan, row 0 is current, and since it holds a device the send button is enabled.
    QCOMPARE(label->text(), QStringLiteral("0"));
    QVERIFY(send->isEnabled());

    // The keyboard moves label, button and target together.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->currentRow(), 1);
    QCOMPARE(label->text(), QStringLiteral("1"));
    // Row 1 has no device, so the button is disabled when it becomes current.
    QVERIFY(!send->isEnabled());
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(label->text(), QStringLiteral("2"));
    QVERIFY(send->isEnabled());

    spy.clear();
    // \x41 in the text is read as one byte, 0x41, and "BC" follows as plain text.
    child<QLineEdit>(&dialog, "dataLE")->setText(QStringLiteral("\\x41BC"));
    child<QSpinBox>(&dialog, "recieveSB")->setValue(3);
    send->click();
    // The transaction packet is the current row 2, the receive count 3, and the data bytes 41 42
    // 43.
    QCOMPARE(sent(spy), QStringList { "14:02 03 41 42 43" });
    // The sent text is kept in column 3 of the target row as the user typed it.
    QCOMPARE(cell(&dialog, 2, 3), QStringLiteral("\\x41BC"));

    // The first reply byte selects row 2; only the 3 bytes asked for are shown, so 0x99 is dropped
    // and byte 7 is shown as the octal escape \007.
    uchar reply[] = { 2, 'o', 'k', 7, 0x99 };
    dialog.updateDOWInformation(reply, 5);
    QCOMPARE(cell(&dialog, 2, 4), QStringLiteral("ok\\007"));
    uchar stray[] = { 40, 'x', 0 };
    dialog.updateDOWInformation(stray, 3);
    dialog.updateDOWInformation(reply, 0);
    // A reply for row 40 and a reply of length 0 both leave row 2's column unchanged.
    QCOMPARE(cell(&dialog, 2, 4), QStringLiteral("ok\\007"));
}

void TestFeatureDialogs::dowBoardFamily()
{
    QWidget parent;
    // Model 71 goes through NODEX boards: the board group is shown and the bus-only group is
    // hidden.
    DOW761Dialog dialog(&parent, 71);
    QSignalSpy spy(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    QVERIFY(!child<QGroupBox>(&dialog, "dowNODEXGB")->isHidden());
    QVERIFY(child<QGroupBox>(&dialog, "dowSRGB")->isHidden());
    QCOMPARE(child<QPushButton>(&dialog, "scanPB")->text(), QStringLiteral("Scan For Devices (reboots NODEX's)"));
    dialog.show();
    // The scan on show sends one query per board slot, 16 in all.
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 16, 10000);
    QCOMPARE(sent(spy).constLast(), QStringLiteral("25:03 00 0f"));

    dialog.updateDOWDeviceInformation(makePacket(0x65, bytesOf({ 3, 0, 7, 0x10, 1, 2, 3, 4, 5, 6, 7 })));
    // The 10-byte reply has only 7 of the 8 ROM bytes, so it is dropped and row 8 stays empty.
    dialog.updateDOWDeviceInformation(makePacket(0x65, bytesOf({ 3, 0, 8, 0x10, 1, 2, 3, 4, 5, 6 }))); // short
    QCOMPARE(cell(&dialog, 7, 1), QStringLiteral("10"));
    // The serial is printed as one hex number without leading zeros: bytes 5 down to 0 give
    // 0x050403020110, printed as "50403020110".
    QCOMPARE(cell(&dialog, 7, 2), QStringLiteral("50403020110"));
    QVERIFY(cell(&dialog, 8, 0).isEmpty());

    // Escape during a scan stops it: nothing more goes out, not even what was on its way.
    QTRY_VERIFY(child<QPushButton>(&dialog, "scanPB")->isEnabled());
    spy.clear();
    child<QPushButton>(&dialog, "scanPB")->click();
    // The scan button sends 25:06 from a thread, so the test waits for it.
    QTRY_COMPARE(sent(spy), QStringList { "25:06" });
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(threadsStopped(&dialog));
    QTest::qWait(300);
    // After Escape and 300 ms, nothing else has been sent.
    QCOMPARE(sent(spy), QStringList { "25:06" });
}

void TestFeatureDialogs::fanBoard()
{
    QWidget parent;
    ModuleVersion module;
    // The module string must parse, or the dialog would be built from a module that was not
    // parsed.
    QVERIFY(parseModuleVersion(&module, QStringLiteral("HVX913:h1.0,f1.4")));
    Fan761Dialog dialog(&parent, &module);
    QSignalSpy spy(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    QVERIFY(!child<QGroupBox>(&dialog, "fanNODEXGB")->isHidden());
    QCOMPARE(child<QGroupBox>(&dialog, "fan3GB")->title(), QStringLiteral("RPM Polling"));

    dialog.show();
    // Showing reads back board 0 with 25:01 and a board byte of 00.
    QCOMPARE(sent(spy), QStringList { "25:01 00" });
    // Until a reply arrives, the labels show N/A.
    QCOMPARE(child<QLabel>(&dialog, "fan1Power")->text(), QStringLiteral("N/A %"));
    QCOMPARE(child<QLabel>(&dialog, "fan1RPM")->text(), QStringLiteral("N/A RPM"));
    // During the read-back the controls send nothing.
    child<QDial>(&dialog, "fan2Dial")->setValue(40);
    QCOMPARE(spy.size(), 1);
    // The dialog shows a non-arrow cursor during the read-back; an arrow cursor means the
    // read-back has ended.
    QTRY_COMPARE(dialog.cursor().shape(), Qt::ArrowCursor);

    // Without the board's fail-safe settings read back, a glitch change would overwrite them.
    spy.clear();
    // The dialog has no fail-safe bytes for the board yet, so a glitch change sends nothing.
    child<QSpinBox>(&dialog, "fan1Glitch")->setValue(5);
    QVERIFY(spy.isEmpty());

    // The board 0 reply is four powers (10, 20, 30, 40), two bytes 03 40, and four glitch values
    // (5, 6, 7, 8).
    dialog.updateFanInformation(makePacket(0x65, bytesOf({ 1, 0, 10, 20, 30, 40, 0x03, 0x40, 5, 6, 7, 8 })));
    // A reply with only four values after the board byte lacks the fail-safe part and is dropped.
    dialog.updateFanInformation(makePacket(0x65, bytesOf({ 1, 0, 99, 99, 99, 99 }))); // short
    dialog.updateFanInformation(makePacket(0x65, bytesOf({ 1, 4, 99, 99, 99, 99, 0, 0, 9, 9, 9, 9 }))); // board 4
    // Loading a reply moves the dials and spin boxes but sends nothing.
    QVERIFY(spy.isEmpty());
    QCOMPARE(child<QDial>(&dialog, "fan4Dial")->value(), 40);
    QCOMPARE(child<QLabel>(&dialog, "fan1Power")->text(), QStringLiteral("10 %"));
    QCOMPARE(child<QSpinBox>(&dialog, "fan3Glitch")->value(), 7);
    QVERIFY(!child<QCheckBox>(&dialog, "fan1RPMEnabled")->isChecked());

    child<QDial>(&dialog, "fan2Dial")->setValue(45);
    QCOMPARE(child<QLabel>(&dialog, "fan2Power")->text(), QStringLiteral("45 %"));
    child<QSpinBox>(&dialog, "fan1Glitch")->setValue(9);
    // A dial move sends only the four powers (45 is 0x2d); a glitch change sends the powers, the
    // 03 40 bytes and the glitch values read back, with 5 changed to 9.
    QCOMPARE(sent(spy),
        (QStringList { "25:01 00 0a 2d 1e 28", "25:01 00 0a 2d 1e 28 03 40 09 06 07 08" }));

    // Any box switches polling on for all four, any box off again.
    spy.clear();
    // RPM polling on a board is shared: clicking one box ticks all four.
    child<QCheckBox>(&dialog, "fan3RPMEnabled")->click();
    for (const char *name : { "fan1RPMEnabled", "fan2RPMEnabled", "fan4RPMEnabled" })
        QVERIFY(child<QCheckBox>(&dialog, name)->isChecked());
    child<QCheckBox>(&dialog, "fan1RPMEnabled")->click();
    // Turning it on again does not start a second thread; runningThreads stays at 1.
    child<QCheckBox>(&dialog, "fan1RPMEnabled")->click(); // no second thread
    QCOMPARE(runningThreads(&dialog), 1);
    QTRY_VERIFY_WITH_TIMEOUT(sent(spy).contains(QStringLiteral("25:02 00")), 5000);

    child<QSpinBox>(&dialog, "fan1PPR")->setValue(1);
    dialog.updateFanInformation(makePacket(0x65, bytesOf({ 2, 0, 200, 0xE8, 0x03, 1, 0, 0, 3, 1, 0, 40, 0, 0 })));
    QCOMPARE(child<QLabel>(&dialog, "fan1RPM")->text(), QStringLiteral("5455385 RPM"));
    // The other fans show STOPPED, SLOW and ----, one text for each case of this reply.
    QCOMPARE(child<QLabel>(&dialog, "fan2RPM")->text(), QStringLiteral("STOPPED"));
    QCOMPARE(child<QLabel>(&dialog, "fan3RPM")->text(), QStringLiteral("SLOW"));
    QCOMPARE(child<QLabel>(&dialog, "fan4RPM")->text(), QStringLiteral("----"));

    // A board change stops polling and reads the new board back.
    spy.clear();
    // Changing the board spin box stops the poll thread before setValue returns and unticks the
    // boxes.
    child<QSpinBox>(&dialog, "fanNODEXSB")->setValue(3);
    QVERIFY(threadsStopped(&dialog));
    QVERIFY(!child<QCheckBox>(&dialog, "fan2RPMEnabled")->isChecked());
    // The new board, 03, is read back with 25:01.
    QCOMPARE(sent(spy), QStringList { "25:01 03" });

    // Escape stops a running poll thread.
    QTRY_COMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
    child<QCheckBox>(&dialog, "fan2RPMEnabled")->click();
    QVERIFY(!threadsStopped(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isHidden());
    QVERIFY(threadsStopped(&dialog));
}

void TestFeatureDialogs::fanOwnConnectors()
{
    QWidget parent;
    ModuleVersion module;
    QVERIFY(parseModuleVersion(&module, QStringLiteral("HVX761:h1.5,f2.1")));
    Fan761Dialog dialog(&parent, &module);
    QSignalSpy spy(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    QVERIFY(child<QGroupBox>(&dialog, "fanNODEXGB")->isHidden());
    // On a module with its own connectors, the group is titled "RPM Monitoring" and the board
    // group is hidden.
    QCOMPARE(child<QGroupBox>(&dialog, "fan1GB")->title(), QStringLiteral("RPM Monitoring"));
    dialog.show();
    // Showing asks for the powers (1b) and then the settings (1e).
    QCOMPARE(sent(spy), (QStringList { "1b:", "1e:" }));
    dialog.updateFanInformation(makePacket(0x5B, bytesOf({ 10, 20, 30, 40 })));
    // In the settings reply, the mask 0x02 has bit 1 set, so only fan 2's RPM box is ticked; bytes
    // 9 to 12 are the glitch values 5, 6, 7, 8.
    dialog.updateFanInformation(makePacket(0x5E, bytesOf({ 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7, 8, 90, 60 })));
    QTRY_COMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(child<QCheckBox>(&dialog, "fan2RPMEnabled")->isChecked());
    QVERIFY(!child<QCheckBox>(&dialog, "fan1RPMEnabled")->isChecked());
    QCOMPARE(child<QSpinBox>(&dialog, "fan4Glitch")->value(), 8);
    // Applying the replies sends nothing, so the count is still the two requests from show.
    QCOMPARE(spy.size(), 2);

    spy.clear();
    child<QSpinBox>(&dialog, "fan1Glitch")->setValue(9);
    child<QCheckBox>(&dialog, "fan2RPMEnabled")->click();
    child<QCheckBox>(&dialog, "fan1RPMEnabled")->click();
    child<QCheckBox>(&dialog, "fan3RPMEnabled")->click();
    // A glitch change sends 1a with all four values. Each box click sends 10 with the new mask:
    // fan 2 off gives 00, fan 1 on gives 01, and fans 1 and 3 give 05.
    QCOMPARE(sent(spy), (QStringList { "1a:09 06 07 08", "10:00", "10:01", "10:05" }));
    // Turning fan 2 off puts its label back to N/A.
    QCOMPARE(child<QLabel>(&dialog, "fan2RPM")->text(), QStringLiteral("N/A RPM"));

    dialog.updateFanInformation(makePacket(0x81, bytesOf({ 2, 10, 0x10, 0x27 })));
    // The reply with index 4 changes no label; the index-2 reply sets fan 3's RPM.
    dialog.updateFanInformation(makePacket(0x81, bytesOf({ 4, 10, 0x10, 0x27 })));
    QCOMPARE(child<QLabel>(&dialog, "fan3RPM")->text(), QStringLiteral("9692 RPM"));
    // On these modules RPM comes in replies to the mask packets, so no poll thread runs.
    QVERIFY(threadsStopped(&dialog));
}

// The power read-back may carry the fail-safe bytes after the four powers; a reply too short for
// the four is dropped and the dialog keeps what it shows.
void TestFeatureDialogs::fanPowerReplyLengths_data()
{
    // Each row feeds a 0x5B power reply of one length to a 761 module.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<int>>("powers"); // empty: dropped

    // Three bytes cannot fill four fans, so the labels stay at N/A and the dials at 0.
    QTest::newRow("3 bytes") << bytesOf({ 10, 20, 30 }) << QList<int>();
    QTest::newRow("4 bytes") << bytesOf({ 10, 20, 30, 40 }) << QList<int> { 10, 20, 30, 40 };
    QTest::newRow("5 bytes") << bytesOf({ 10, 20, 30, 40, 0x03 }) << QList<int> { 10, 20, 30, 40 };
    // Bytes after the fourth are not taken as powers.
    QTest::newRow("6 bytes") << bytesOf({ 10, 20, 30, 40, 0x03, 0xFF }) << QList<int> { 10, 20, 30, 40 };
}

void TestFeatureDialogs::fanPowerReplyLengths()
{
    QFETCH(QByteArray, data);
    QFETCH(QList<int>, powers);
    QWidget parent;
    ModuleVersion module;
    QVERIFY(parseModuleVersion(&module, QStringLiteral("HVX761:h1.5,f2.1")));
    Fan761Dialog dialog(&parent, &module);
    dialog.show();
    // The power reply is fed only after the read-back on show has ended.
    QTRY_COMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
    dialog.updateFanInformation(makePacket(0x5B, data));
    for (int k = 0; k < FanCount; ++k) {
        const QByteArray fan = QByteArray::number(k + 1);
        // The name is built for each fan, such as "fan1Power", and child() stops the run if one
        // does not exist.
        const QString label = child<QLabel>(&dialog, ("fan" + fan + "Power").constData())->text();
        const int dial = child<QDial>(&dialog, ("fan" + fan + "Dial").constData())->value();
        QCOMPARE(label, powers.isEmpty() ? QStringLiteral("N/A %") : QStringLiteral("%1 %").arg(powers[k]));
        // A dropped reply leaves the dial at 0 while the label shows N/A %.
        QCOMPARE(dial, powers.isEmpty() ? 0 : powers[k]);
    }
}

// QTEST_MAIN creates the QApplication that these widgets need and runs each private slot as a
// test.
QTEST_MAIN(TestFeatureDialogs)
#include "tst_featuredialogs.moc"
