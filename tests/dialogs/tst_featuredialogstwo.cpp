// The IO, live display and automatic fan control dialogs on their own: packets out through
// their sendPacket signal, replies fed to their update slots.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include <qcustomplot.h>

#include "afcdialog.h"
#include "dialogwidgets.h"
#include "io761dialog.h"
#include "livedisplaydialog.h"
#include "moduleversion.h"
#include "testpackets.h"

namespace {

hvPacket_t spied(const QSignalSpy &spy, int index)
{
    // Takes the hvPacket_t from argument 0 of the emission at this index; the index must be below
    // spy.size().
    return spy.at(index).at(0).value<hvPacket_t>();
}

QList<hvPacket_t> spiedPackets(const QSignalSpy &spy)
{
    // The list keeps emission order, so the tests can read a packet by its position.
    QList<hvPacket_t> packets;
    for (int i = 0; i < spy.size(); ++i)
        packets.append(spied(spy, i));
    return packets;
}

ModuleVersion moduleWithMask(uint32_t mask)
{
    // Only valid and modelMask are set; the dialogs under test choose their pin tables and
    // features from the mask.
    ModuleVersion module;
    module.valid = true;
    module.modelMask = mask;
    return module;
}

// Answers the next modal message box and returns its text through the given string.
void answerMessageBox(QString *text)
{
    // The zero-delay timer runs inside the modal box's own event loop, after the box is shown, so
    // it can read and accept the box that the caller's next step opens.
    QTimer::singleShot(0, [text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // If no modal box is up when the timer fires, the text is not changed and stays as the
        // caller set it.
        if (!box)
            return;
        *text = box->text();
        box->accept();
    });
}

void pressCell(QTableWidget *table, int row)
{
    // Clicks the centre of column 0 in the row, so a mouse press reaches the table; setCurrentCell
    // alone would not produce a press.
    const QRect rect = table->visualRect(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
}

// The pins asked for, less the whole cycles for both ADC channels at the front: the thread may
// have begun those before ADC1's box was unticked, and then they are still on their way.
QByteArray pinsAfterCyclesForBoth(const QSignalSpy &spy)
{
    // All payloads are joined into one byte array, so a monitor that asks for one pin per packet
    // gives one byte per request.
    QByteArray pins;
    for (const hvPacket_t &packet : spiedPackets(spy))
        pins += packetPayload(packet);
    // Each leading pair 0x0d 0x0e is one cycle that asks for both channels; these are removed
    // until the first cycle for only one channel.
    while (pins.startsWith("\x0d\x0e"))
        pins.remove(0, 2);
    return pins;
}

// Waits until no packet has arrived for quietMs; the spy's count is then stable.
bool staysQuiet(QSignalSpy &spy, int quietMs)
{
    // If a packet arrives before quietMs ends, qWaitFor returns true and the function returns
    // false; it returns true only after a full quiet interval.
    const int before = spy.size();
    return !QTest::qWaitFor([&] { return spy.size() != before; }, quietMs);
}

} // namespace

class TestFeatureDialogsTwo : public QObject
{
    Q_OBJECT

private slots:
    void ioScanFillsTableFor761Family();
    void ioSettingsFollowTheCurrentRow();
    void ioUpdateNeedsAPin();
    void ioRefusesInputOnOutputPin();
    void ioAdcReplyInTable();
    void adcMonitorPlotsAndFreezes();
    void adcReopeningKeepsTheBoxes();
    void ioClosingStopsBothThreads();
    void liveDisplay761OffersFourRows();
    void liveDisplayRefillsOnlyTheChangedRow();
    void liveDisplay913SendsEightSlots();
    void afcQueryCycleAndTexts();
    void afcLoadingKeepsTheStoredMinimum();
    void afcLiveUpdateSurvivesRefresh();
    void afcClosingStopsTheTimers();
};

void TestFeatureDialogsTwo::ioScanFillsTableFor761Family()
{
    // Mask 0x80 selects a 13-pin table, so the scan queries pins 0 to 12 with command 23.
    ModuleVersion module = moduleWithMask(0x80);
    IO761Dialog dialog(nullptr, &module);
    QSignalSpy sent(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    auto *refresh = child<QPushButton>(&dialog, "refreshPB");
    // The refresh button stays disabled until the scan has sent its last query.
    QVERIFY(!refresh->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(refresh->isEnabled(), 10000);
    QCOMPARE(sent.size(), 13);
    for (int pin = 0; pin < 13; ++pin) {
        QCOMPARE(int(spied(sent, pin).command), 0x23);
        QCOMPARE(packetPayload(spied(sent, pin)), QByteArray(1, char(pin)));
    }
    auto *table = child<QTableWidget>(&dialog, "listTW");
    QCOMPARE(cellText(table, 12, 0), QStringLiteral("GPO[12]"));
    // Column 3 shows N/A for a pin whose settings have not been answered.
    QCOMPARE(cellText(table, 12, 3), QStringLiteral("N/A"));
    QCOMPARE(cellText(table, 13, 0), QString());

    // A 0x63 reply is the pin, a byte, the output value and the mode; pin 3 with mode 0x0a gives
    // the texts checked below.
    dialog.updateGPIOInformation(makePacket(0x63, QByteArray("\x03\x07\x00\x0a", 4)));
    // Output 0x25 is 37, shown as "37% PWM".
    dialog.updateGPIOInformation(makePacket(0x63, QByteArray("\x09\x00\x25\x08", 4)));
    // Pin 13 is past the 761 family's limit; 0x62 is the graphic family's reply.
    dialog.updateGPIOInformation(makePacket(0x63, QByteArray("\x0d\x00\x64\x08", 4)));
    dialog.updateGPIOInformation(makePacket(0x62, QByteArray("\x04\x00\x64\x08", 4)));
    QCOMPARE(cellText(table, 3, 3), QStringLiteral("custom in: hi-z"));
    QCOMPARE(cellText(table, 3, 4), QStringLiteral("off"));
    QCOMPARE(cellText(table, 3, 5), QStringLiteral("high (rising & falling edge)"));
    QCOMPARE(cellText(table, 9, 4), QStringLiteral("37% PWM"));
    // Neither the pin 13 reply nor the 0x62 reply changed any row, so row 4 still shows N/A.
    QCOMPARE(cellText(table, 4, 3), QStringLiteral("N/A"));

    pressCell(table, 3);
    QCOMPARE(child<QLabel>(&dialog, "selectedL")->text(), QStringLiteral("GPIO[3]"));
    QCOMPARE(child<QComboBox>(&dialog, "modeCB")->currentIndex(), 1);
    // The pin 3 mode is an input, so the output slider is disabled and its label shows NA.
    QVERIFY(!child<QSlider>(&dialog, "outputHS")->isEnabled());
    QCOMPARE(child<QLabel>(&dialog, "outputL")->text(), QStringLiteral("NA"));
    QVERIFY(child<QPushButton>(&dialog, "updatePB")->isEnabled());
}

// After a press on one pin, moving the current row with the keyboard must not leave the
// pressed pin's settings on show for another pin.
void TestFeatureDialogsTwo::ioSettingsFollowTheCurrentRow()
{
    ModuleVersion module = moduleWithMask(0x80);
    IO761Dialog dialog(nullptr, &module);
    dialog.show();
    auto *refresh = child<QPushButton>(&dialog, "refreshPB");
    QTRY_VERIFY_WITH_TIMEOUT(refresh->isEnabled(), 10000);
    // Pin 1 gets output 0x14 (20) and pin 2 gets 0x50 (80), with different modes, so the settings
    // on show show which row they came from.
    dialog.updateGPIOInformation(makePacket(0x63, QByteArray("\x01\x00\x14\x09", 4)));
    dialog.updateGPIOInformation(makePacket(0x63, QByteArray("\x02\x00\x50\x0f", 4)));
    auto *table = child<QTableWidget>(&dialog, "listTW");
    pressCell(table, 1);
    QCOMPARE(child<QComboBox>(&dialog, "modeCB")->currentIndex(), 3);
    QCOMPARE(child<QSlider>(&dialog, "outputHS")->value(), 20);

    QSignalSpy sent(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    table->setFocus();
    // A key press changes the current row without a mouse press, and the settings must follow that
    // change too.
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->currentRow(), 2);
    QCOMPARE(child<QLabel>(&dialog, "selectedL")->text(), QStringLiteral("GPIO[2]"));
    QCOMPARE(child<QComboBox>(&dialog, "modeCB")->currentIndex(), 7);
    QCOMPARE(child<QSlider>(&dialog, "outputHS")->value(), 80);
    QTest::mouseClick(child<QPushButton>(&dialog, "updatePB"), Qt::LeftButton);
    // Update sends two packets: the settings for pin 2 (pin, output 0x50, mode 0x0f), then a 23
    // query for the same pin.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(packetPayload(spied(sent, 0)), QByteArray("\x02\x50\x0f", 3));
    QCOMPARE(int(spied(sent, 1).command), 0x23);
    QCOMPARE(packetPayload(spied(sent, 1)), QByteArray("\x02", 1));
    // Row 2 is blanked until the query's reply arrives, so old settings are not shown as
    // confirmed.
    QCOMPARE(cellText(table, 2, 3), QString());
    QCOMPARE(cellText(table, 2, 4), QString());
}

void TestFeatureDialogsTwo::ioUpdateNeedsAPin()
{
    // A module without pins: nothing is read, nothing can be sent.
    ModuleVersion noPins = moduleWithMask(0x1000);
    IO761Dialog empty(nullptr, &noPins);
    QSignalSpy emptySent(&empty, SIGNAL(sendPacket(hvPacket_t)));
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(&empty, "refreshPB")->isEnabled(), 10000);
    QCOMPARE(emptySent.size(), 0);
    QCOMPARE(child<QLabel>(&empty, "selectedL")->text(), QStringLiteral("NA"));
    QVERIFY(!child<QPushButton>(&empty, "updatePB")->isEnabled());
    // With no pin selected, updatePort returns without sending.
    empty.updatePort();
    QCOMPARE(emptySent.size(), 0);

    // A 5-pin module: rows past its table select nothing, even with a settings reply stored.
    ModuleVersion fivePins = moduleWithMask(0x10);
    IO761Dialog dialog(nullptr, &fivePins);
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(&dialog, "refreshPB")->isEnabled(), 10000);
    dialog.updateGPIOInformation(makePacket(0x63, QByteArray("\x07\x00\x64\x08", 4)));
    dialog.updateGPIOInformation(makePacket(0x63, QByteArray("\x04\x00\x64\x08", 4)));
    auto *table = child<QTableWidget>(&dialog, "listTW");
    table->setCurrentCell(4, 0);
    QCOMPARE(child<QLabel>(&dialog, "selectedL")->text(), QStringLiteral("GPIO[4]"));
    QVERIFY(child<QPushButton>(&dialog, "updatePB")->isEnabled());
    table->setCurrentCell(7, 0);
    QCOMPARE(child<QLabel>(&dialog, "selectedL")->text(), QStringLiteral("NA"));
    QVERIFY(!child<QPushButton>(&dialog, "updatePB")->isEnabled());
    QSignalSpy sent(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    // Neither an out-of-range row passed to cellSelected nor no current row at all selects a pin,
    // so none of these calls sends.
    dialog.updatePort();
    dialog.cellSelected(20, 0);
    dialog.updatePort();
    QCOMPARE(sent.size(), 0);
    // No current row at all.
    table->setCurrentCell(-1, -1);
    dialog.updatePort();
    QCOMPARE(sent.size(), 0);
}

void TestFeatureDialogsTwo::ioRefusesInputOnOutputPin()
{
    ModuleVersion module = moduleWithMask(0x80);
    IO761Dialog dialog(nullptr, &module);
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(&dialog, "refreshPB")->isEnabled(), 10000);
    // Pin 8 is a GPO on this table.
    dialog.updateGPIOInformation(makePacket(0x63, QByteArray("\x08\x00\x64\x08", 4)));
    child<QTableWidget>(&dialog, "listTW")->setCurrentCell(8, 0);
    child<QComboBox>(&dialog, "modeCB")->setCurrentIndex(1);
    QSignalSpy sent(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    QString message;
    // Set before updatePort, because the message box opens inside it and blocks until answered.
    answerMessageBox(&message);
    dialog.updatePort();
    // Choosing an input mode (index 1) for a GPO opens this message and sends nothing.
    QCOMPARE(message, QStringLiteral("Cannot set GPO port to input."));
    QCOMPARE(sent.size(), 0);
    child<QComboBox>(&dialog, "modeCB")->setCurrentIndex(2);
    dialog.updatePort();
    // Mode index 2 is accepted: the settings packet (pin 8, 0x64, 0x08) and then the query.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(packetPayload(spied(sent, 0)), QByteArray("\x08\x64\x08", 3));
}

void TestFeatureDialogsTwo::ioAdcReplyInTable()
{
    // Mask 0x800 adds ADC pins: the scan sends 21 queries, the last one command 22, and the
    // monitor button is shown.
    ModuleVersion module = moduleWithMask(0x800);
    IO761Dialog dialog(nullptr, &module);
    QSignalSpy sent(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(&dialog, "refreshPB")->isEnabled(), 10000);
    QCOMPARE(sent.size(), 21);
    QCOMPARE(int(spied(sent, 20).command), 0x22);
    QVERIFY(!child<QPushButton>(&dialog, "ADCMonitorPB")->isHidden());
    // An ADC reply is the pin and three 16-bit little-endian values: 00 80 is 32768, 00 08 is 2048
    // and ff 0f is 4095, shown as avg/min/max.
    dialog.updateGPIOInformation(makePacket(0x62, QByteArray("\x0d\x00\x80\x00\x08\xff\x0f", 7)));
    // The same values for pin 0x10 are shown as "invalid data".
    dialog.updateGPIOInformation(makePacket(0x62, QByteArray("\x10\x00\x80\x00\x08\xff\x0f", 7)));
    auto *table = child<QTableWidget>(&dialog, "listTW");
    QCOMPARE(cellText(table, 13, 3), QStringLiteral("default: in adc"));
    QCOMPARE(cellText(table, 13, 4), QStringLiteral("N/A"));
    QVERIFY(cellText(table, 13, 5).startsWith(QStringLiteral("avg/min/max(raw):32768/2048/4095")));
    QCOMPARE(cellText(table, 16, 5), QStringLiteral("invalid data"));
    // An ADC reply leaves the pin unread.
    table->setCurrentCell(13, 0);
    // Row 13 is the ADC pin labelled GPIO[5], and an ADC reply does not count as a settings read,
    // so update stays disabled.
    QCOMPARE(child<QLabel>(&dialog, "selectedL")->text(), QStringLiteral("GPIO[5]"));
    QVERIFY(!child<QPushButton>(&dialog, "updatePB")->isEnabled());
}

void TestFeatureDialogsTwo::adcMonitorPlotsAndFreezes()
{
    // Mask 0x4000 offers the monitor with channels 0x0d and 0x0e.
    ModuleVersion module = moduleWithMask(0x4000);
    IO761Dialog dialog(nullptr, &module);
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(&dialog, "refreshPB")->isEnabled(), 10000);
    QSignalSpy sent(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    QTest::mouseClick(child<QPushButton>(&dialog, "ADCMonitorPB"), Qt::LeftButton);
    QVERIFY(child<QFrame>(&dialog, "gpioFrame")->isHidden());
    QVERIFY(!child<QFrame>(&dialog, "adcFrame")->isHidden());
    // The period box opens at index 2, and the monitor at once asks for 0x0d and then 0x0e.
    QCOMPARE(child<QComboBox>(&dialog, "updatePeriodCB")->currentIndex(), 2);
    QTRY_VERIFY(sent.size() >= 2);
    QCOMPARE(packetPayload(spied(sent, 0)), QByteArray("\x0d", 1));
    QCOMPARE(packetPayload(spied(sent, 1)), QByteArray("\x0e", 1));

    auto *plot = child<QCustomPlot>(&dialog, "plotCP");
    auto *table = child<QTableWidget>(&dialog, "listTW");
    const QString before = cellText(table, 3, 3);
    // Graph 1 plots pin 0x0e and graph 0 plots pin 0x0d, so these three replies give 2 and 1
    // points.
    dialog.updateGPIOInformation(makePacket(0x62, QByteArray("\x0e\x00\x80\x00\x08\xff\x0f", 7)));
    dialog.updateGPIOInformation(makePacket(0x62, QByteArray("\x0e\x00\x40\x00\x08\xff\x0f", 7)));
    dialog.updateGPIOInformation(makePacket(0x62, QByteArray("\x0d\x00\x40\x00\x08\xff\x0f", 7)));
    // Pin replies change neither the plot nor the table while the monitor is open.
    dialog.updateGPIOInformation(makePacket(0x62, QByteArray("\x03\x00\x64\x08", 4)));
    QCOMPARE(plot->graph(0)->dataCount(), 1);
    QCOMPARE(plot->graph(1)->dataCount(), 2);
    QCOMPARE(cellText(table, 3, 3), before);
    // The 0x0e reply with the field 32768 is plotted as 2048 × 3.3/4095.
    QVERIFY(qAbs(plot->graph(1)->data()->at(0)->value - 2048 * 3.3 / 4095) < 1e-6);
    // Following: the time axis ends at the newest point.
    const double newest = plot->graph(0)->data()->at(0)->key;
    // While following, each new point moves the time axis so that its upper end is that point's
    // key.
    QVERIFY(qAbs(plot->xAxis->range().upper - newest) < 1e-9);

    auto *resetView = child<QPushButton>(&dialog, "resetViewPB");
    QVERIFY(!resetView->isEnabled());
    // Moving the axis by hand stops following and enables the reset button.
    plot->xAxis->setRange(-50, -40);
    QVERIFY(resetView->isEnabled());
    QTest::qWait(20);
    dialog.updateGPIOInformation(makePacket(0x62, QByteArray("\x0d\x00\x40\x00\x08\xff\x0f", 7)));
    // The new point leaves the range the user set unchanged.
    QCOMPARE(plot->xAxis->range().upper, -40.0);
    // Reset turns following back on, and the next point moves the axis again.
    QTest::mouseClick(resetView, Qt::LeftButton);
    QVERIFY(!resetView->isEnabled());
    dialog.updateGPIOInformation(makePacket(0x62, QByteArray("\x0d\x00\x40\x00\x08\xff\x0f", 7)));
    QVERIFY(plot->xAxis->range().upper > 0);
    QCOMPARE(plot->graph(0)->dataCount(), 3);

    QTest::mouseClick(child<QPushButton>(&dialog, "adcClosePB"), Qt::LeftButton);
    QVERIFY(!child<QFrame>(&dialog, "gpioFrame")->isHidden());
    // Closing the monitor stops its requests; staysQuiet would fail on any packet within 1.2 s.
    QVERIFY(staysQuiet(sent, 1200));
    dialog.updateGPIOInformation(makePacket(0x62, QByteArray("\x03\x00\x64\x08", 4)));
    // Pin replies are written to the table again once the monitor is closed.
    QCOMPARE(cellText(table, 3, 4), QStringLiteral("on"));
}

// Opening the monitor again asks only for the channels whose boxes are ticked.
void TestFeatureDialogsTwo::adcReopeningKeepsTheBoxes()
{
    ModuleVersion module = moduleWithMask(0x800);
    IO761Dialog dialog(nullptr, &module);
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(&dialog, "refreshPB")->isEnabled(), 10000);
    QSignalSpy sent(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    auto *open = child<QPushButton>(&dialog, "ADCMonitorPB");
    auto *period = child<QComboBox>(&dialog, "updatePeriodCB");
    QTest::mouseClick(open, Qt::LeftButton);
    // Index 5 is the shortest period, so enough requests arrive quickly.
    period->setCurrentIndex(5);
    child<QCheckBox>(&dialog, "adc1CB")->setChecked(false);
    sent.clear();
    // Requests for both channels sent before the untick may still be arriving, so
    // pinsAfterCyclesForBoth drops them.
    QTRY_VERIFY(pinsAfterCyclesForBoth(sent).size() >= 3);
    const QByteArray pins = pinsAfterCyclesForBoth(sent);
    // After that, every request is for 0x0d, the channel still ticked.
    QCOMPARE(pins, QByteArray(pins.size(), '\x0d'));
    QTest::mouseClick(child<QPushButton>(&dialog, "adcClosePB"), Qt::LeftButton);

    sent.clear();
    QTest::mouseClick(open, Qt::LeftButton);
    // Reopening puts the period back to index 2 but keeps adc1 unticked.
    QCOMPARE(period->currentIndex(), 2);
    QVERIFY(!child<QCheckBox>(&dialog, "adc1CB")->isChecked());
    period->setCurrentIndex(5);
    QTRY_VERIFY(sent.size() >= 3);
    for (const hvPacket_t &packet : spiedPackets(sent))
        QCOMPARE(packetPayload(packet), QByteArray("\x0d", 1));
}

void TestFeatureDialogsTwo::ioClosingStopsBothThreads()
{
    ModuleVersion module = moduleWithMask(0x800);
    {
        // Closed during the scan: it stops within a step and still completes.
        IO761Dialog dialog(nullptr, &module);
        dialog.show();
        QSignalSpy sent(&dialog, SIGNAL(sendPacket(hvPacket_t)));
        QTRY_VERIFY(sent.size() >= 2);
        dialog.close();
        // Closing stops the scan early but still re-enables refresh, as when the scan ends
        // normally.
        QTRY_VERIFY(child<QPushButton>(&dialog, "refreshPB")->isEnabled());
        QVERIFY(sent.size() < 21);
        QVERIFY(staysQuiet(sent, 400));
    }
    // The ADC monitor running at its fastest: a closed port, then a dismissed dialog.
    for (int how = 0; how < 2; ++how) {
        IO761Dialog dialog(nullptr, &module);
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(&dialog, "refreshPB")->isEnabled(), 10000);
        QSignalSpy sent(&dialog, SIGNAL(sendPacket(hvPacket_t)));
        QTest::mouseClick(child<QPushButton>(&dialog, "ADCMonitorPB"), Qt::LeftButton);
        child<QComboBox>(&dialog, "updatePeriodCB")->setCurrentIndex(5);
        // At least four requests show the monitor thread running before it is stopped.
        QTRY_VERIFY(sent.size() >= 4);
        if (how == 0)
            dialog.portClosed();
        else
            dialog.reject();
        QVERIFY(staysQuiet(sent, 300));
    }
}

void TestFeatureDialogsTwo::liveDisplay761OffersFourRows()
{
    // Model 761 has four display rows, so only slots 1 to 4 get functions and every row box tops
    // out at 3.
    LiveDisplayDialog dialog(nullptr, 761);
    for (int row = 1; row <= 8; ++row) {
        auto *function = child<QComboBox>(&dialog, QStringLiteral("slot%1FunctionCB").arg(row).toLatin1());
        QCOMPARE(function->isEnabled(), row <= 4);
        QCOMPARE(function->count(), row <= 4 ? 3 : 1);
        if (row > 4)
            QCOMPARE(function->itemText(0), QStringLiteral("N/A"));
        QCOMPARE(child<QSpinBox>(&dialog, QStringLiteral("slot%1RowSB").arg(row).toLatin1())->maximum(), 3);
    }
    QSignalSpy sent(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    QTest::mouseClick(child<QPushButton>(&dialog, "sendPB"), Qt::LeftButton);
    // Send emits only the four usable slots, each command 15 with the slot and a 0 byte.
    QCOMPARE(sent.size(), 4);
    for (int slot = 0; slot < 4; ++slot) {
        QCOMPARE(int(spied(sent, slot).command), 0x15);
        QCOMPARE(packetPayload(spied(sent, slot)), QByteArray("\0\0", 2).replace(0, 1, QByteArray(1, char(slot))));
    }
}

// Changing one row's function must leave the other rows' digits as the user chose them.
void TestFeatureDialogsTwo::liveDisplayRefillsOnlyTheChangedRow()
{
    LiveDisplayDialog dialog(nullptr, 743);
    auto *function1 = child<QComboBox>(&dialog, "slot1FunctionCB");
    auto *digits1 = child<QComboBox>(&dialog, "slot1DigitsCB");
    auto *function2 = child<QComboBox>(&dialog, "slot2FunctionCB");
    auto *sensor2 = child<QSpinBox>(&dialog, "slot2SensorSB");
    // Function 1 gives the digits box two choices.
    function1->setCurrentIndex(1);
    QCOMPARE(digits1->count(), 2);
    digits1->setCurrentIndex(1);
    sensor2->setValue(20);
    // Changing slot 2's function refills only slot 2, so slot 1 keeps its choice; slot 2's sensor
    // shows 3 after 20 was asked for.
    function2->setCurrentIndex(2);
    QCOMPARE(digits1->currentIndex(), 1);
    QCOMPARE(sensor2->value(), 3);
    QVERIFY(child<QSpinBox>(&dialog, "slot2PPRSB")->isEnabled());
    QVERIFY(!child<QComboBox>(&dialog, "slot2UnitCB")->isEnabled());
    QVERIFY(!child<QSpinBox>(&dialog, "slot3SensorSB")->isEnabled());

    QSignalSpy sent(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    QTest::mouseClick(child<QPushButton>(&dialog, "sendPB"), Qt::LeftButton);
    // Model 743 sends all eight slots; slot 0 byte 3 is 5, and slot 1 carries 1, 3 and 4 in bytes
    // 1 to 3.
    QCOMPARE(sent.size(), 8);
    QCOMPARE(int(spied(sent, 0).data[3]), 5);
    QCOMPARE(int(spied(sent, 1).data[1]), 1);
    QCOMPARE(int(spied(sent, 1).data[2]), 3);
    QCOMPARE(int(spied(sent, 1).data[3]), 4);
    // Slot 8, left untouched, carries a 2-byte payload.
    QCOMPARE(int(spied(sent, 7).data_length), 2);
}

void TestFeatureDialogsTwo::liveDisplay913SendsEightSlots()
{
    LiveDisplayDialog dialog(nullptr, 913);
    // Function 3 on slot 8 empties and disables its digits box and uses the NODEX number.
    child<QComboBox>(&dialog, "slot8FunctionCB")->setCurrentIndex(3);
    child<QSpinBox>(&dialog, "slot8NODEXSB")->setValue(12);
    QVERIFY(!child<QComboBox>(&dialog, "slot8DigitsCB")->isEnabled());
    QCOMPARE(child<QComboBox>(&dialog, "slot8DigitsCB")->count(), 0);
    QSignalSpy sent(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(child<QPushButton>(&dialog, "sendPB"), Qt::LeftButton);
    // Send pauses 150 ms per slot inside the click, so eight slots take at least 1.2 s before
    // mouseClick returns.
    QVERIFY(timer.elapsed() >= 8 * 150);
    QCOMPARE(sent.size(), 8);
    for (int slot = 0; slot < 7; ++slot)
        QCOMPARE(packetPayload(spied(sent, slot)), QByteArray("\x07\0\0", 3).replace(1, 1, QByteArray(1, char(slot))));
    // Slot 7's payload carries function 3 and NODEX 12 (0x0c).
    QCOMPARE(packetPayload(spied(sent, 7)), QByteArray("\x07\x07\x03\x0c\x00\x03\x00\x00\x00", 9));
}

void TestFeatureDialogsTwo::afcQueryCycleAndTexts()
{
    AFCDialog dialog(nullptr);
    QSignalSpy sent(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    // On creation the dialog queries fans 0 to 3 with 08, board 00, and the fan number.
    QTRY_COMPARE(sent.size(), 4);
    for (int fan = 0; fan < 4; ++fan)
        QCOMPARE(packetPayload(spied(sent, fan)), QByteArray("\x08\x00", 2) + char(fan));
    QCOMPARE(child<QLabel>(&dialog, "selectedFanL")->text(), QStringLiteral("none selected"));

    // Fans 0 and 2 follow sensor 6; fan 1 is off; fan 3 never answers.
    dialog.updateAFCInformation(makePacket(0x65, QByteArray("\x08\x00\x00\x81\x06\x9e\x14\x5a", 8)));
    dialog.updateAFCInformation(makePacket(0x65, QByteArray("\x08\x00\x01\x00\x06\x9e\x14\x5a", 8)));
    dialog.updateAFCInformation(makePacket(0x65, QByteArray("\x08\x00\x02\x03\x06\xa0\x00\x64", 8)));
    auto *table = child<QTableWidget>(&dialog, "afcTW");
    QCOMPARE(cellText(table, 0, 0), QStringLiteral("Enabled"));
    QCOMPARE(cellText(table, 2, 0), QStringLiteral("30 °C"));
    QCOMPARE(cellText(table, 6, 0), QStringLiteral("8"));
    QCOMPARE(cellText(table, 0, 1), QStringLiteral("Disabled"));
    QCOMPARE(cellText(table, 1, 1), QStringLiteral("N/A"));
    QCOMPARE(cellText(table, 5, 2), QStringLiteral("fan turns off"));
    QCOMPARE(cellText(table, 0, 3), QStringLiteral("N/A"));

    // One second after the query pass: the powers, then one query per controlled fan.
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 7, 3000);
    QCOMPARE(packetPayload(spied(sent, 4)), QByteArray("\x01\x00", 2));
    QCOMPARE(packetPayload(spied(sent, 5)), QByteArray("\x04\x00\x06", 3));
    QCOMPARE(packetPayload(spied(sent, 6)), QByteArray("\x04\x00\x06", 3));
    // The power reply gives fan 0 10% and fan 3 255%; a byte of 255 is shown as is, above 100.
    dialog.updateAFCInformation(makePacket(0x65, QByteArray("\x01\x00\x0a\x14\x1e\xff" "abcdef", 12)));
    // Sensor 6's reading 0x0F5E is -10.125 as a 12-bit value, shown for both fans that follow
    // sensor 6.
    dialog.updateAFCInformation(makePacket(0x65, QByteArray("\x04\x00\x06\x5e\x0f", 5)));
    QCOMPARE(cellText(table, 9, 0), QStringLiteral("10 %"));
    QCOMPARE(cellText(table, 9, 3), QStringLiteral("255 %"));
    QCOMPARE(cellText(table, 8, 0), QStringLiteral("-10.125 °C"));
    QCOMPARE(cellText(table, 8, 2), QStringLiteral("-10.125 °C"));
    QCOMPARE(cellText(table, 8, 1), QStringLiteral("N/A"));
    // Another board's reply changes nothing.
    dialog.updateAFCInformation(makePacket(0x65, QByteArray("\x04\x01\x06\x90\x01", 5)));
    QCOMPARE(cellText(table, 8, 0), QStringLiteral("-10.125 °C"));
    // Without live update, no further queries go out after this one round.
    QVERIFY(staysQuiet(sent, 1300));

    // Selecting: a fan without data, then a controlled one and "Send Changes".
    pressCell(table, 0);
    table->setCurrentCell(0, 3);
    // The press slot is called directly so that the column sets the fan; fan 3 never answered, so
    // it cannot be edited.
    QMetaObject::invokeMethod(&dialog, "on_afcTW_cellPressed", Q_ARG(int, 0), Q_ARG(int, 3));
    QCOMPARE(child<QLabel>(&dialog, "selectedFanL")->text(), QStringLiteral("no valid packet data"));
    QVERIFY(!child<QPushButton>(&dialog, "sendChangesPB")->isEnabled());
    QMetaObject::invokeMethod(&dialog, "on_afcTW_cellPressed", Q_ARG(int, 0), Q_ARG(int, 0));
    QCOMPARE(child<QLabel>(&dialog, "selectedFanL")->text(), QStringLiteral("Fan 1"));
    QCOMPARE(child<QSpinBox>(&dialog, "targetTempSB")->value(), 30);
    // The target is sent as the temperature plus 128: 30 was 0x9e (158), and -40 becomes 0x58
    // (88).
    child<QSpinBox>(&dialog, "targetTempSB")->setValue(-40);
    sent.clear();
    QTest::mouseClick(child<QPushButton>(&dialog, "sendChangesPB"), Qt::LeftButton);
    QCOMPARE(packetPayload(spied(sent, 0)), QByteArray("\x08\x00\x00\x81\x06\x58\x14\x5a", 8));
    // Sending asks the four fans again, and the table is cleared to N/A until they answer.
    QTRY_COMPARE(sent.size(), 5);
    QCOMPARE(cellText(table, 0, 0), QStringLiteral("N/A"));
}

// A stored minimum at or above the previous maximum less one is shown as stored.
void TestFeatureDialogsTwo::afcLoadingKeepsTheStoredMinimum()
{
    AFCDialog dialog(nullptr);
    QSignalSpy sent(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    QTRY_COMPARE(sent.size(), 4);
    // Each reply ends with the minimum and maximum percent: 10/20, 50/90, 5/10.
    dialog.updateAFCInformation(makePacket(0x65, QByteArray("\x08\x00\x00\x81\x00\x9e\x0a\x14", 8)));
    dialog.updateAFCInformation(makePacket(0x65, QByteArray("\x08\x00\x01\x81\x00\x9e\x32\x5a", 8)));
    dialog.updateAFCInformation(makePacket(0x65, QByteArray("\x08\x00\x02\x81\x00\x9e\x05\x0a", 8)));
    auto *minimum = child<QSpinBox>(&dialog, "minimumFanSB");
    auto *maximum = child<QSpinBox>(&dialog, "maximumFanSB");
    struct Expected
    {
        int fan, minimum, maximum;
    };
    // Fan 1 is loaded both after fan 0 and after fan 2, which have lower ranges, to show that the
    // spin boxes' limits on each other do not clamp the stored 50.
    for (const Expected &e : {Expected{0, 10, 20}, Expected{1, 50, 90}, Expected{2, 5, 10}, Expected{1, 50, 90}}) {
        QMetaObject::invokeMethod(&dialog, "on_afcTW_cellPressed", Q_ARG(int, 0), Q_ARG(int, e.fan));
        QCOMPARE(minimum->value(), e.minimum);
        QCOMPARE(maximum->value(), e.maximum);
        // The two boxes are kept one apart: the minimum's maximum is the maximum less one, and the
        // maximum's minimum is the minimum plus one.
        QCOMPARE(minimum->maximum(), e.maximum - 1);
        QCOMPARE(maximum->minimum(), e.minimum + 1);
    }
    sent.clear();
    QTest::mouseClick(child<QPushButton>(&dialog, "sendChangesPB"), Qt::LeftButton);
    // The last loaded fan, fan 1, sends its stored 50 and 90 (0x32, 0x5a) unchanged.
    QCOMPARE(packetPayload(spied(sent, 0)).mid(6), QByteArray("\x32\x5a", 2));
}

void TestFeatureDialogsTwo::afcLiveUpdateSurvivesRefresh()
{
    AFCDialog dialog(nullptr);
    dialog.show();
    QSignalSpy sent(&dialog, SIGNAL(sendPacket(hvPacket_t)));
    QTRY_COMPARE(sent.size(), 4);
    QTest::mouseClick(child<QCheckBox>(&dialog, "liveUpdateCB"), Qt::LeftButton);
    // Ticking live update adds status queries, bringing the total to 6.
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 6, 5000);
    QTest::mouseClick(child<QPushButton>(&dialog, "updateFromModulePB"), Qt::LeftButton);
    sent.clear();
    // After the refresh's query pass the status keeps repeating while the box is ticked.
    QTRY_VERIFY_WITH_TIMEOUT(sent.size() >= 4 + 3, 6000);
    QCOMPARE(packetPayload(spied(sent, 4)), QByteArray("\x01\x00", 2));
    QCOMPARE(packetPayload(spied(sent, 6)), QByteArray("\x01\x00", 2));
    QVERIFY(child<QCheckBox>(&dialog, "liveUpdateCB")->isChecked());

    // A board change forgets the records and queries the new board.
    sent.clear();
    // A new board number forgets the old fans and queries the new board, whose byte is 03.
    child<QSpinBox>(&dialog, "nodexNumberSB")->setValue(3);
    QTRY_VERIFY(sent.size() >= 4);
    QCOMPARE(packetPayload(spied(sent, 0)), QByteArray("\x08\x03\x00", 3));
}

void TestFeatureDialogsTwo::afcClosingStopsTheTimers()
{
    for (int how = 0; how < 2; ++how) {
        AFCDialog dialog(nullptr);
        dialog.show();
        QSignalSpy sent(&dialog, SIGNAL(sendPacket(hvPacket_t)));
        QTRY_COMPARE(sent.size(), 4);
        QTest::mouseClick(child<QCheckBox>(&dialog, "liveUpdateCB"), Qt::LeftButton);
        // The fifth packet shows that the live-update timer is running.
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 5, 3000);
        if (how == 0)
            dialog.close();
        else
            dialog.portClosed();
        // Both close and portClosed must stop every timer: 2.5 s with no packet.
        QVERIFY(staysQuiet(sent, 2500));
    }
}

QTEST_MAIN(TestFeatureDialogsTwo)
#include "tst_featuredialogstwo.moc"
