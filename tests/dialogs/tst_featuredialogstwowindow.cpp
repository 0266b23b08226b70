// The IO, live display and automatic fan control dialogs opened from quillon's window, against
// the simulated module on a pseudo-terminal: the bytes on the wire and what the dialogs show.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <qcustomplot.h>

#include "afcdialog.h"
#include "dialogwidgets.h"
#include "consoleconnect.h"
#include "io761dialog.h"
#include "livedisplaydialog.h"
#include "mainwindow.h"
#include "pngdump.h"
#include "simfancontrol.h"
#include "simgpio.h"
#include "simlivedisplay.h"
#include "simmodule.h"
#include "simnodexfeatures.h"

namespace {

// The dialog of this kind that the window opened last.
template <typename T> T *openedDialog(MainWindow *window)
{
    const QList<T *> dialogs = window->findChildren<T *>();
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

QList<SimFrame> framesOf(const SimModule &module, uint8_t command)
{
    QList<SimFrame> frames;
    for (const SimFrame &frame : module.receivedFrames())
        if (frame.command == command)
            frames.append(frame);
    return frames;
}

int countFrames(const SimModule &module, uint8_t command, const QByteArray &data)
{
    int count = 0;
    for (const SimFrame &frame : module.receivedFrames())
        count += frame.command == command && frame.data == data;
    return count;
}

const char *const graphicVersion = "HVX913:h1.0,f1.5";

// Closes the dialog and checks that it sends nothing once Close has returned. `handed` has
// counted the dialog's requests since the module's record was last cleared. Those it handed to
// the port before Close returned may still be in the port's buffer or on the line, so they are
// let in first; then nothing may reach the module for quietMs.
bool closesQuietly(QDialog *dialog, const QSignalSpy &handed, SimModule &module, int quietMs)
{
    dialog->close();
    const int handedBeforeClose = int(handed.size());
    if (!QTest::qWaitFor([&] { return module.receivedFrames().size() >= handedBeforeClose; }, 10000)) {
        qWarning("%d of the %d requests handed over before Close reached the module",
            int(module.receivedFrames().size()), handedBeforeClose);
        return false;
    }
    if (module.receivedFrames().size() != handedBeforeClose) {
        qWarning("the module received %d requests where the dialog handed over %d before Close",
            int(module.receivedFrames().size()), handedBeforeClose);
        return false;
    }
    if (!wireStaysQuiet(module, quietMs))
        return false;
    if (handed.size() != handedBeforeClose) {
        qWarning("the dialog sent %d requests after Close", int(handed.size()) - handedBeforeClose);
        return false;
    }
    return true;
}

} // namespace

class TestFeatureDialogsTwoWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<hvPacket_t>("hvPacket_t"); }
    void gpioScanPerFamily_data();
    void gpioScanPerFamily();
    void adcPlotThroughWindow();
    void portCloseStopsTheAdcScan();
    void afcQueryCycle();
    void liveDisplaySlots_data();
    void liveDisplaySlots();
};

void TestFeatureDialogsTwoWindow::gpioScanPerFamily_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("readCommand");
    QTest::addColumn<int>("pins");
    QTest::newRow("741") << "HVX741:h1.0,f1.0" << int(SimGpio::Family761) << 0x23 << 5;
    QTest::newRow("761") << "HVX761:h1.5,f2.1" << int(SimGpio::Family761) << 0x23 << 13;
    QTest::newRow("913 early") << "HVX913:h1.0,f1.2" << int(SimGpio::FamilyGraphic) << 0x22 << 13;
    QTest::newRow("913") << graphicVersion << int(SimGpio::FamilyGraphic) << 0x22 << 21;
}

void TestFeatureDialogsTwoWindow::gpioScanPerFamily()
{
    QFETCH(QString, version);
    QFETCH(int, family);
    QFETCH(int, readCommand);
    QFETCH(int, pins);
    SimModule module(version);
    SimGpio gpio(module, SimGpio::Family(family), pins);
    gpio.setPin(1, {0x01, 37, 0x09});
    MainWindow window;
    window.show();
    QVERIFY(connectIdentified(&window, &module));
    module.clearReceived();

    QTest::mouseClick(child<QPushButton>(&window, "showIOPB"), Qt::LeftButton);
    IO761Dialog *dialog = openedDialog<IO761Dialog>(&window);
    QVERIFY(dialog);
    QVERIFY(!child<QPushButton>(&window, "showIOPB")->isEnabled());
    auto *refresh = child<QPushButton>(dialog, "refreshPB");
    QTRY_VERIFY_WITH_TIMEOUT(refresh->isEnabled(), 10000);
    // Refresh comes back once the last request has been handed to the port, which may not have
    // written it yet; the module may also not have read it.
    QTRY_COMPARE_WITH_TIMEOUT(module.receivedFrames().size(), pins, 10000);
    const QList<SimFrame> reads = framesOf(module, uint8_t(readCommand));
    QCOMPARE(reads.size(), pins);
    for (int pin = 0; pin < pins; ++pin)
        QCOMPARE(reads.at(pin).data, QByteArray(1, char(pin)));

    auto *table = child<QTableWidget>(dialog, "listTW");
    QTRY_VERIFY(cellText(table, pins - 1, 3) != QStringLiteral("N/A"));
    QCOMPARE(cellText(table, 0, 3), QStringLiteral("default in: hi-z"));
    QCOMPARE(cellText(table, 1, 3), QStringLiteral("custom out: strong up, strong down"));
    QCOMPARE(cellText(table, 1, 4), QStringLiteral("37% PWM"));
    QCOMPARE(cellText(table, 1, 5), QStringLiteral("high (no edge)"));
    if (pins == 21) {
        QCOMPARE(cellText(table, 13, 3), QStringLiteral("default: in adc"));
        QVERIFY(cellText(table, 14, 5).startsWith(QStringLiteral("avg/min/max(raw):")));
    }

    // Pin 1 set to a 60% output with strong drive both ways, then read back.
    table->setCurrentCell(1, 0);
    child<QComboBox>(dialog, "modeCB")->setCurrentIndex(3);
    child<QSlider>(dialog, "outputHS")->setValue(60);
    module.clearReceived();
    QTest::mouseClick(child<QPushButton>(dialog, "updatePB"), Qt::LeftButton);
    QTRY_COMPARE(cellText(table, 1, 4), QStringLiteral("60% PWM"));
    const QList<SimFrame> update = module.receivedFrames();
    QCOMPARE(update.size(), 2);
    QCOMPARE(update.at(0).command, uint8_t(0x22));
    QCOMPARE(update.at(0).data, QByteArray("\x01\x3c\x09", 3));
    QCOMPARE(update.at(1).command, uint8_t(readCommand));
    QCOMPARE(update.at(1).data, QByteArray("\x01", 1));
    QCOMPARE(int(gpio.pin(1).output), 60);

    // Closed during a rescan: the scan stops and nothing more is sent.
    module.clearReceived();
    QSignalSpy handed(dialog, SIGNAL(sendPacket(hvPacket_t)));
    QTest::mouseClick(refresh, Qt::LeftButton);
    QTRY_VERIFY(!framesOf(module, uint8_t(readCommand)).isEmpty());
    QVERIFY(closesQuietly(dialog, handed, module, 400));
    QVERIFY(child<QPushButton>(&window, "showIOPB")->isEnabled());
}

void TestFeatureDialogsTwoWindow::adcPlotThroughWindow()
{
    SimModule module(QString::fromLatin1(graphicVersion));
    SimGpio gpio(module, SimGpio::FamilyGraphic, 21);
    MainWindow window;
    window.show();
    QVERIFY(connectIdentified(&window, &module));
    module.clearReceived();
    QTest::mouseClick(child<QPushButton>(&window, "showIOPB"), Qt::LeftButton);
    IO761Dialog *dialog = openedDialog<IO761Dialog>(&window);
    // The scan's first request is handed over only once events run, so nothing is missed.
    QSignalSpy handed(dialog, SIGNAL(sendPacket(hvPacket_t)));
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(dialog, "refreshPB")->isEnabled(), 10000);
    // Refresh may come back before the scan's replies, those of the ADC pins among them; one
    // that came in with the monitor open would be plotted. The last pin answers last.
    auto *table = child<QTableWidget>(dialog, "listTW");
    QTRY_VERIFY_WITH_TIMEOUT(cellText(table, 20, 3) != QStringLiteral("N/A"), 10000);
    const int scanReadings[2] = {gpio.adcReadings(0), gpio.adcReadings(1)};

    QTest::mouseClick(child<QPushButton>(dialog, "ADCMonitorPB"), Qt::LeftButton);
    child<QComboBox>(dialog, "updatePeriodCB")->setCurrentIndex(5);
    auto *plot = child<QCustomPlot>(dialog, "plotCP");
    QTRY_VERIFY_WITH_TIMEOUT(plot->graph(1)->dataCount() >= 20, 10000);

    // Each channel's readings land on its own graph, in the order the module sent them.
    for (int channel = 0; channel < 2; ++channel) {
        QCPGraph *graph = plot->graph(channel);
        for (int i = 0; i < 10; ++i) {
            const double expected = SimGpio::adcCount(channel, scanReadings[channel] + i) * 3.3 / 4095;
            QVERIFY2(qAbs(graph->data()->at(i)->value - expected) < 1e-9, qPrintable(QString::number(i)));
        }
    }
    // Following: under 10 s after opening, the window spans from the opening to the newest point.
    const QCPRange followed = plot->xAxis->range();
    const double newest = qMax(plot->graph(0)->data()->at(plot->graph(0)->dataCount() - 1)->key,
        plot->graph(1)->data()->at(plot->graph(1)->dataCount() - 1)->key);
    QVERIFY(followed.upper <= newest + 1e-9);
    QVERIFY(followed.lower > -0.2 && followed.lower < 0.2);
    saveScreenshot(dialog, QStringLiteral("io761dialog_adc_monitor"));

    // Dragged by the user: the view stays while points keep coming; "Reset View" follows again.
    auto *resetView = child<QPushButton>(dialog, "resetViewPB");
    QVERIFY(!resetView->isEnabled());
    plot->xAxis->setRange(0.0, 0.5);
    QVERIFY(resetView->isEnabled());
    const int countAtFreeze = plot->graph(0)->dataCount();
    QTRY_VERIFY(plot->graph(0)->dataCount() >= countAtFreeze + 5);
    QCOMPARE(plot->xAxis->range().upper, 0.5);
    QTest::mouseClick(resetView, Qt::LeftButton);
    QTRY_VERIFY(plot->xAxis->range().upper > 0.5);

    QVERIFY(closesQuietly(dialog, handed, module, 400));
    QVERIFY(child<QPushButton>(&window, "showIOPB")->isEnabled());
}

// A closed port stops the monitor's requests: after reconnecting, the old dialog sends nothing.
void TestFeatureDialogsTwoWindow::portCloseStopsTheAdcScan()
{
    SimModule module(QString::fromLatin1(graphicVersion));
    SimGpio gpio(module, SimGpio::FamilyGraphic, 21);
    MainWindow window;
    window.show();
    QVERIFY(connectIdentified(&window, &module));
    QTest::mouseClick(child<QPushButton>(&window, "showIOPB"), Qt::LeftButton);
    IO761Dialog *dialog = openedDialog<IO761Dialog>(&window);
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(dialog, "refreshPB")->isEnabled(), 10000);
    QTest::mouseClick(child<QPushButton>(dialog, "ADCMonitorPB"), Qt::LeftButton);
    child<QComboBox>(dialog, "updatePeriodCB")->setCurrentIndex(5);
    QTRY_VERIFY(gpio.adcReadings(1) >= 3);

    QTest::mouseClick(child<QToolButton>(&window, "portClose761TB"), Qt::LeftButton);
    QVERIFY(connectIdentified(&window, &module));
    QVERIFY(wireStaysQuiet(module, 400));
}

void TestFeatureDialogsTwoWindow::afcQueryCycle()
{
    SimModule module(QString::fromLatin1(graphicVersion));
    installSimFanControl(module);
    SimNodexFeatures nodex(module);
    module.board().access([](SimBoard &boards) {
        SimFanControl &board = boards.state(0)->part<SimFanControl>();
        const uint8_t fan0[5] = {0x81, 6, 158, 20, 90};
        const uint8_t fan2[5] = {0x03, 6, 160, 0, 100};
        memcpy(board.settings[0], fan0, 5);
        memcpy(board.settings[2], fan2, 5);
    });
    nodex.setFanSettings(0, {10, 0, 35, 100}, {}, 0, 0xFF);
    const QByteArray sensor("\x28\x01\x02\x03\x04\x05\x06\x07", 8);
    nodex.addDevice(0, 6, sensor, -162);
    MainWindow window;
    window.show();
    QVERIFY(connectIdentified(&window, &module));
    module.clearReceived();

    QTest::mouseClick(child<QPushButton>(&window, "showAFCPB"), Qt::LeftButton);
    AFCDialog *dialog = openedDialog<AFCDialog>(&window);
    QVERIFY(dialog);
    auto *table = child<QTableWidget>(dialog, "afcTW");
    QTRY_COMPARE(cellText(table, 0, 2), QStringLiteral("Enabled"));
    for (int fan = 0; fan < 4; ++fan)
        QCOMPARE(module.receivedFrames().at(fan).data, QByteArray("\x08\x00", 2) + char(fan));
    QCOMPARE(cellText(table, 0, 0), QStringLiteral("Enabled"));
    QCOMPARE(cellText(table, 0, 1), QStringLiteral("Disabled"));
    QCOMPARE(cellText(table, 2, 0), QStringLiteral("30 °C"));
    QCOMPARE(cellText(table, 5, 2), QStringLiteral("fan turns off"));

    // One second later the status: powers of all fans, the followed sensor for each fan on it.
    QTRY_COMPARE_WITH_TIMEOUT(cellText(table, 8, 2), QStringLiteral("-10.125 °C"), 4000);
    QCOMPARE(cellText(table, 8, 0), QStringLiteral("-10.125 °C"));
    QCOMPARE(cellText(table, 8, 1), QStringLiteral("N/A"));
    QTRY_COMPARE(cellText(table, 9, 3), QStringLiteral("100 %"));
    QCOMPARE(countFrames(module, 0x25, QByteArray("\x01\x00", 2)), 1);
    QCOMPARE(countFrames(module, 0x25, QByteArray("\x04\x00\x06", 3)), 2);

    // Live update repeats the status, also across "Update From Module".
    QTest::mouseClick(child<QCheckBox>(dialog, "liveUpdateCB"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(countFrames(module, 0x25, QByteArray("\x01\x00", 2)) >= 2, 4000);
    QTest::mouseClick(child<QPushButton>(dialog, "updateFromModulePB"), Qt::LeftButton);
    module.clearReceived();
    QTRY_VERIFY_WITH_TIMEOUT(countFrames(module, 0x25, QByteArray("\x01\x00", 2)) >= 2, 6000);
    nodex.addDevice(0, 6, sensor, 400);
    QTRY_COMPARE_WITH_TIMEOUT(cellText(table, 8, 0), QStringLiteral("25.000 °C"), 4000);

    // A changed target goes out for the pressed fan and is read back.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
        table->visualRect(table->model()->index(1, 0)).center());
    QCOMPARE(child<QLabel>(dialog, "selectedFanL")->text(), QStringLiteral("Fan 1"));
    QCOMPARE(child<QSpinBox>(dialog, "minimumFanSB")->value(), 20);
    child<QSpinBox>(dialog, "targetTempSB")->setValue(-5);
    QTest::mouseClick(child<QPushButton>(dialog, "sendChangesPB"), Qt::LeftButton);
    QTRY_COMPARE(cellText(table, 2, 0), QStringLiteral("-5 °C"));
    int writes = 0;
    module.board().access([&writes](SimBoard &boards) {
        writes = boards.state(0)->part<SimFanControl>().settingsWrites;
    });
    QCOMPARE(writes, 1);
    QTRY_COMPARE_WITH_TIMEOUT(cellText(table, 8, 0), QStringLiteral("25.000 °C"), 4000);
    saveScreenshot(dialog, QStringLiteral("afcdialog"));

    dialog->close();
    QVERIFY(child<QPushButton>(&window, "showAFCPB")->isEnabled());
    QVERIFY(wireStaysQuiet(module, 1500));
}

void TestFeatureDialogsTwoWindow::liveDisplaySlots_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("firstSlot");
    QTest::newRow("761") << "HVX761:h1.5,f2.1" << 4 << 0x15 << QByteArray("\x02\x02\x05\x03\x01\x01", 6);
    QTest::newRow("913") << graphicVersion << 8 << 0x25 << QByteArray("\x02\x00\x02\x05\x03\x01\x01", 7);
}

void TestFeatureDialogsTwoWindow::liveDisplaySlots()
{
    QFETCH(QString, version);
    QFETCH(int, slotCount);
    QFETCH(int, command);
    QFETCH(QByteArray, firstSlot);
    SimModule module(version);
    SimLiveDisplay display(module);
    MainWindow window;
    window.show();
    QVERIFY(connectIdentified(&window, &module));
    module.clearReceived();
    QTest::mouseClick(child<QPushButton>(&window, "showLiveDisplayPB"), Qt::LeftButton);
    LiveDisplayDialog *dialog = openedDialog<LiveDisplayDialog>(&window);
    QVERIFY(dialog);

    // Slot 1: temperature of sensor 2 with a decimal, at column 3 of row 1, in Fahrenheit.
    child<QComboBox>(dialog, "slot1FunctionCB")->setCurrentIndex(1);
    child<QSpinBox>(dialog, "slot1SensorSB")->setValue(2);
    child<QComboBox>(dialog, "slot1DigitsCB")->setCurrentIndex(1);
    child<QSpinBox>(dialog, "slot1ColSB")->setValue(3);
    child<QSpinBox>(dialog, "slot1RowSB")->setValue(1);
    child<QComboBox>(dialog, "slot1UnitCB")->setCurrentIndex(1);
    child<QComboBox>(dialog, "slot2FunctionCB")->setCurrentIndex(2);
    QTest::mouseClick(child<QPushButton>(dialog, "sendPB"), Qt::LeftButton);
    QTRY_COMPARE(module.receivedFrames().size(), slotCount);
    for (const SimFrame &frame : module.receivedFrames())
        QCOMPARE(int(frame.command), command);
    QCOMPARE(display.slot(0), firstSlot);
    QCOMPARE(display.slot(1).at(0), char(1));
    QCOMPARE(display.slot(slotCount - 1), QByteArray(1, '\0'));

    QTest::mouseClick(child<QPushButton>(dialog, "donePB"), Qt::LeftButton);
    QVERIFY(dialog->isHidden());
    QVERIFY(child<QPushButton>(&window, "showLiveDisplayPB")->isEnabled());
    QVERIFY(wireStaysQuiet(module, 300));
}

QTEST_MAIN(TestFeatureDialogsTwoWindow)
#include "tst_featuredialogstwowindow.moc"
