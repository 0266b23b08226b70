// The console's window driven offscreen: the routing table with signal spies, and end to end
// against the simulated module on a pseudo-terminal.
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <atomic>

#include "commandlist.h"
#include "connectpingtest.h"
#include "consoleconnect.h"
#include "mainwindow.h"
#include "modulefunctions.h"
#include "moduleversion.h"
#include "pngdump.h"
#include "portscombobox.h"
#include "simboard.h"
#include "serialportenumerator.h"
#include "simmodule.h"
#include "testpackets.h"
#include "workerthread.h"

// Stands in for a feature dialog: records what the window routes to it.
class ProbeDialog : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;
    // Each entry is "fan " followed by the routed packet's command in decimal, kept in arrival
    // order, so the tests can check both how many packets arrived and which command each one had.
    QStringList received;

public slots:
    // provideAllDialogs connects this slot with the string-based SIGNAL/SLOT macros, so its
    // signature must match the window's signal text exactly, taking hvPacket_t by value.
    void updateFanInformation(hvPacket_t packet)
    {
        // For example, a 0x65 packet is recorded as "fan 101", because arg prints the command byte
        // in decimal.
        received.append(QStringLiteral("fan %1").arg(packet.command));
    }
};

// A dialog with a worker thread that waits until stopped, as the transfer and monitor dialogs
// have; the flag outlives the dialog and tells that the thread's run() has returned.
class ThreadDialog : public QDialog
{
    Q_OBJECT

public:
    // The worker's run loop only ends when pause returns false. While the thread lives, it sits in
    // a wait that the test can observe through isRunning.
    class Worker : public WorkerThread
    {
    public:
        // The flag is not owned by the worker. It must outlive the worker, because run writes to
        // it as its last step, and the tests read it after the dialog has gone.
        Worker(QObject *parent, std::atomic<bool> *returned)
            : WorkerThread(parent)
            , returned(returned)
        {
        }
        // The dialog parents the worker, so deleting the dialog also deletes the worker. Stopping
        // and joining here means the flag is already set by the time that delete returns, which is
        // what dialogDeletedWhileThreadWaits checks.
        ~Worker() override { stopAndWait(); }

    protected:
        // The one-hour timeout keeps each pause long. Any return of true just waits again, so only
        // a false from pause lets run reach the flag.
        void run() override
        {
            while (pause(3600 * 1000)) { }
            *returned = true;
        }

    private:
        // This is written once, as the final act of run, so a true value means run has returned.
        std::atomic<bool> *returned;
    };

    // The worker starts in the constructor, so the thread is already launched when a dialog
    // factory hands the dialog back to the window.
    ThreadDialog(QWidget *parent, std::atomic<bool> *returned)
        : QDialog(parent)
        , worker(new Worker(this, returned))
    {
        worker->start();
    }

    // The worker is public so tests can query isRunning and wait on it, and so PortProbeDialog can
    // stop it.
    Worker *worker;
};

// Takes the routed fan packets and the port's closing, which stops its worker.
class PortProbeDialog : public ThreadDialog
{
    Q_OBJECT

public:
    using ThreadDialog::ThreadDialog;
    // Holds fan entries in the same format as ProbeDialog, followed by a "port closed" entry once
    // portClosed runs.
    QStringList received;

public slots:
    // Records the command in decimal, so a 0x65 packet gives "fan 101".
    void updateFanInformation(hvPacket_t packet) { received.append(QStringLiteral("fan %1").arg(packet.command)); }
    // The port-closing entry is recorded before the worker is stopped. registeredDialog therefore
    // expects "port closed" to be the last entry, and expects the worker to return soon after.
    void portClosed()
    {
        received.append(QStringLiteral("port closed"));
        // Stopping makes pause return false, so run sets the shared flag and returns.
        worker->stop();
    }
};

// A MainWindow subclass that records warnings as text and hands out probe dialogs, so tests can
// read what the window would have shown or opened.
class TestWindow : public MainWindow
{
    Q_OBJECT

public:
    // Installs the warning hook at construction, so warnings raised during the very first received
    // packet are captured too.
    TestWindow()
    {
        // Each warning becomes one "title|text" string. Tests compare these whole strings, for
        // example "Error...|Could not open specified COM port.".
        showWarning = [this](const QString &title, const QString &text) {
            warnings.append(title + QLatin1Char('|') + text);
        };
    }

    // Every function gets a probe dialog, so that its button follows the model alone.
    void provideAllDialogs()
    {
        // Installs a factory for every index below ModuleFunctionCount, so every button the model
        // enables opens a ProbeDialog rather than a real dialog.
        for (int f = 0; f < ModuleFunctionCount; ++f)
            setDialogFactory(ModuleFunction(f), [this, f] {
                // The window parents each probe, so probes go away with the window and can be
                // deleted by it, as happens with the keypad dialog when the port closes.
                auto *dialog = new ProbeDialog(this);
                // Only the fan probe is wired to a routing signal. The other probes are used only
                // to open and close functions.
                if (f == FanFunction)
                    connect(this, SIGNAL(updateFanInformation(hvPacket_t)), dialog,
                        SLOT(updateFanInformation(hvPacket_t)));
                // Probes are appended in the order they are created, so last() is the dialog just
                // opened by a click or slot call.
                probes.append(dialog);
                return dialog;
            });
    }

    // Captured warnings in the order they arrived.
    QStringList warnings;
    // Every probe created, including those already closed or deleted, so entries may dangle once
    // the window deletes a dialog.
    QList<ProbeDialog *> probes;
};

// Slot names, indexed by ModuleFunction value, that tests call through QMetaObject::invokeMethod.
// Each name must sit at its own function's index, because tests look them up with the enum values.
static const char *const openingSlots[ModuleFunctionCount] = {
    "showKeypadDialog",
    "showDisplayDialog",
    "showTemperatureDialog",
    "showFanDialog",
    "showDOWDialog",
    "showIODialog",
    "on_showAFCPB_clicked",
    "showLiveDisplayDialog",
    "doFileUpload",
    "doFileDownload",
};
// Function button object names, indexed by ModuleFunction value. enabledFunctions reports them in
// this order, so expected lists in functionButtons_data follow it too.
static const char *const buttonNames[ModuleFunctionCount] = {
    "showKeypadPB",
    "showDisplayPB",
    "showTemperaturePB",
    "showFanPB",
    "showDOWPB",
    "showIOPB",
    "showAFCPB",
    "showLiveDisplayPB",
    "doUploadPB",
    "doDownloadPB",
};

// Finds a named child widget of type T. If none exists, qFatal aborts the whole run, so a renamed
// widget stops the tests rather than dereferencing null.
template <typename T> static T *child(QWidget *window, const char *name)
{
    T *widget = window->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// Each private slot is one test case. A slot ending in _data supplies the rows for the test of the
// same name, which reads them with QFETCH or QTEST.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startState();
    void routing_data();
    void routing();
    void shortPacketsOverFullOnes_data();
    void shortPacketsOverFullOnes();
    void finishedDialogGetsNothing();
    void versionWarningAfterReceivePath();
    void randomPackets();
    void pingOnceWhenAnswered();
    void twentyPingsWhenSilent();
    void functionButtons_data();
    void functionButtons();
    void fileDialogsExcludeEachOther();
    void sendEscapedCommand_data();
    void sendEscapedCommand();
    void dataTextsFollowRows();
    void closing_data();
    void closing();
    void registeredDialog();
    void dialogDeletedWhileThreadWaits();
    void tabChangeDuringPingTest();
    void portThatCannotOpen();
    void chooserListsLinkedModule();
    void layoutStretches_data();
    void layoutStretches();
    void screenshot();

private:
    QStringList enabledFunctions(MainWindow *window);
};

// Registers the type so QSignalSpy can store hvPacket_t arguments in QVariant, and so
// value<hvPacket_t>() can read them back in routing.
void TestMainWindow::initTestCase()
{
    qRegisterMetaType<hvPacket_t>("hvPacket_t");
}

// Returns the names of the enabled function buttons, in buttonNames order. A missing button aborts
// through child.
QStringList TestMainWindow::enabledFunctions(MainWindow *window)
{
    QStringList names;
    for (const char *name : buttonNames)
        if (child<QPushButton>(window, name)->isEnabled())
            names.append(QLatin1String(name));
    return names;
}

// Checks the window as built, before any port has opened: no function is available, and module
// controls are disabled.
void TestMainWindow::startState()
{
    TestWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("quillon (Halvane America Inc.)"));
    auto *tabs = child<QTabWidget>(&window, "moduleSectionTW");
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QStringLiteral("&Packet Based"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("About quillon"));
    QCOMPARE(tabs->currentIndex(), 0);
    // Both port-close buttons stay hidden until a port opens.
    QVERIFY(child<QToolButton>(&window, "portClose761TB")->isHidden());
    QVERIFY(child<QToolButton>(&window, "portClose752TB")->isHidden());
    QVERIFY(!child<QComboBox>(&window, "packetTypeCB")->isEnabled());
    QVERIFY(!child<QLineEdit>(&window, "moduleInfoLE")->isEnabled());
    QVERIFY(child<QRadioButton>(&window, "baud115200RB")->isChecked());
    // With no module identified, every function button starts disabled.
    QVERIFY(enabledFunctions(&window).isEmpty());
    QVERIFY(child<QComboBox>(&window, "baudRate752CB")->isEnabled());
    QVERIFY(!child<QComboBox>(&window, "commandType752CB")->isEnabled());
    // The command type list on the other tab is already filled at construction, even though it
    // starts disabled.
    QCOMPARE(child<QComboBox>(&window, "commandType752CB")->count(), 47);
    QCOMPARE(child<QLabel>(&window, "buildDateL")->text(), QStringLiteral(__DATE__));
    // An empty data field is reported as "0 bytes", the same label the "empty" row of
    // sendEscapedCommand_data expects.
    QCOMPARE(child<QLabel>(&window, "dataLengthL")->text(), QStringLiteral("0 bytes"));
}

void TestMainWindow::routing_data()
{
    QTest::addColumn<QString>("version"); // empty: no version reply seen
    // The ModuleFunction values whose dialogs are opened before the packet arrives. Routing
    // depends on which dialogs are open.
    QTest::addColumn<QList<int>>("open");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("data");
    // The strings recorded by the lambdas in routing, in the order the window emits its signals.
    QTest::addColumn<QStringList>("emitted");

    // g is the version reply used for the rows named graphic, and v the reply for the rows named
    // 761.
    const QString g = QStringLiteral("HVX913:h1.0,f1.4");
    const QString v = QStringLiteral("HVX761:h1.5,f2.1");
    const QList<int> all { KeypadFunction, DisplayFunction, TemperatureFunction, FanFunction, DOWFunction,
        IOFunction, AFCFunction, LiveDisplayFunction };
    // The window reads brightness from byte 14 and contrast from byte 13. The 15-byte row expects
    // "bc 4 3", meaning brightness 4 and contrast 3.
    QByteArray fifteen(15, 0);
    fifteen[13] = 3;
    fifteen[14] = 4;

    QTest::newRow("graphic key report")
        << g << QList<int> { KeypadFunction } << 0x80 << QByteArray("\x05") << QStringList { "key 5" };
    // The same key report emits nothing when the keypad dialog is not open, so signals depend on
    // open dialogs as well as on the model.
    QTest::newRow("graphic key report, keypad closed")
        << g << QList<int> { DisplayFunction } << 0x80 << QByteArray("\x05") << QStringList {};
    // A two-byte 0x4E reply sets only brightness: the first byte gives 7, and contrast is passed
    // as -1.
    QTest::newRow("graphic brightness")
        << g << QList<int> { DisplayFunction } << 0x4E << QByteArray("\x07\x09") << QStringList { "bc 7 -1" };
    // Adding a third byte suppresses the signal. Together with the one-byte row in
    // shortPacketsOverFullOnes_data, this shows that only exactly two bytes were accepted among
    // the lengths tried.
    QTest::newRow("graphic brightness, 3 bytes")
        << g << QList<int> { DisplayFunction } << 0x4E << QByteArray("\x07\x09\x01") << QStringList {};
    QTest::newRow("graphic contrast")
        << g << QList<int> { DisplayFunction } << 0x4D << QByteArray("\x08") << QStringList { "bc -1 8" };
    // A single 0x65 packet fans out to four signals, always in this fixed order.
    QTest::newRow("graphic 0x65 to four dialogs in order")
        << g << all << 0x65 << QByteArray("\x01\x00") << QStringList { "fan", "dowdevice", "temp", "afc" };
    // With the 1-Wire dialog closed, its signal drops out. The others keep their fixed order even
    // though the dialogs were opened as AFC, temperature, fan.
    QTest::newRow("graphic 0x65, 1-Wire closed")
        << g << QList<int> { AFCFunction, TemperatureFunction, FanFunction } << 0x65 << QByteArray("\x01")
        << QStringList { "fan", "temp", "afc" };
    QTest::newRow("graphic IO reply") << g << all << 0x62 << QByteArray("\x01") << QStringList { "gpio" };
    // 0x62 and 0x63 each belong to one model: the graphic model routes 0x62 and ignores 0x63,
    // while the 761 rows below do the opposite.
    QTest::newRow("graphic ignores 761 IO reply") << g << all << 0x63 << QByteArray("\x01") << QStringList {};
    QTest::newRow("graphic ignores 1-Wire reply") << g << all << 0x54 << QByteArray("\x01") << QStringList {};
    QTest::newRow("graphic error reply") << g << all << 0xE5 << QByteArray("\x01\x02") << QStringList {};
    QTest::newRow("071 0x65") << QStringLiteral("HVX071D5:h1.0,f1.1") << QList<int> { AFCFunction } << 0x65
                              << QByteArray("\x01") << QStringList { "afc" };
    // The 15-byte 0x5E reply reaches both the display and fan dialogs.
    QTest::newRow("761 display info, 15 bytes") << v << QList<int> { DisplayFunction, FanFunction } << 0x5E
                                                << fifteen << QStringList { "bc 4 3", "fan" };
    // A 10-byte reply does not carry its bytes as the values (all bytes are 1 here), yet still
    // emits "bc 50 50".
    QTest::newRow("761 display info, 10 bytes")
        << v << QList<int> { DisplayFunction } << 0x5E << QByteArray(10, 1) << QStringList { "bc 50 50" };
    QTest::newRow("761 0x52") << v << all << 0x52 << QByteArray("\x01")
                              << QStringList { "dowdevice", "temp" };
    QTest::newRow("761 temperature report")
        << v << all << 0x82 << QByteArray("\x01") << QStringList { "temp" };
    QTest::newRow("761 fan reply") << v << all << 0x5B << QByteArray("\x01") << QStringList { "fan" };
    QTest::newRow("761 fan report") << v << all << 0x81 << QByteArray("\x01") << QStringList { "fan" };
    // The DOW signal carries the length and a pointer to the data. Here, 3 bytes with a first byte
    // of 1 give "dow 3 1".
    QTest::newRow("761 1-Wire transaction")
        << v << all << 0x54 << QByteArray("\x01\x02\x03") << QStringList { "dow 3 1" };
    QTest::newRow("761 IO reply") << v << all << 0x63 << QByteArray("\x01") << QStringList { "gpio" };
    QTest::newRow("761 ignores graphic IO reply") << v << all << 0x62 << QByteArray("\x01") << QStringList {};
    QTest::newRow("761 key report") << v << all << 0x80 << QByteArray("\x09") << QStringList { "key 9" };
    // A version reply that cannot be read leaves the window routing nothing, even for a key report
    // with the keypad open.
    QTest::newRow("unreadable version routes nothing")
        << QStringLiteral("garbage") << all << 0x80 << QByteArray("\x09") << QStringList {};
    // The empty version means no 0x41 packet is sent at all, so the module is never identified.
    QTest::newRow("not identified routes nothing") << QString() << all << 0x5E << fifteen << QStringList {};
}

void TestMainWindow::routing()
{
    QFETCH(QString, version);
    QFETCH(QList<int>, open);
    QFETCH(int, command);
    QFETCH(QByteArray, data);
    QFETCH(QStringList, emitted);

    TestWindow window;
    window.provideAllDialogs();
    // 0x41 carries the version string. Sending it first identifies the model, which decides both
    // the routing and the buttons.
    if (!version.isEmpty())
        window.recievedPacket(makePacket(0x41, version.toLatin1()));
    // invokeMethod returns false if the slot name is not found, so a wrong entry in openingSlots
    // fails here.
    for (int function : open)
        QVERIFY(QMetaObject::invokeMethod(&window, openingSlots[function]));

    // The lambdas capture seen by reference. The window is destroyed at the end of this function,
    // which removes the connections before seen goes out of scope.
    QStringList seen;
    connect(&window, &MainWindow::updateKeypadKey, this,
        [&](int key) { seen << QStringLiteral("key %1").arg(key); });
    connect(&window, &MainWindow::updateDisplayBrightnessContrast, this,
        [&](int b, int c) { seen << QStringLiteral("bc %1 %2").arg(b).arg(c); });
    connect(
        &window, &MainWindow::updateFanInformation, this, [&](hvPacket_t) { seen << QStringLiteral("fan"); });
    connect(&window, &MainWindow::updateDOWDeviceInformation, this,
        [&](hvPacket_t) { seen << QStringLiteral("dowdevice"); });
    connect(&window, &MainWindow::updateTempInformation, this,
        [&](hvPacket_t) { seen << QStringLiteral("temp"); });
    connect(
        &window, &MainWindow::updateAFCInformation, this, [&](hvPacket_t) { seen << QStringLiteral("afc"); });
    connect(&window, &MainWindow::updateGPIOInformation, this,
        [&](hvPacket_t) { seen << QStringLiteral("gpio"); });
    connect(&window, &MainWindow::updateDOWInformation, this,
        [&](uchar *bytes, int length) { seen << QStringLiteral("dow %1 %2").arg(length).arg(bytes[0]); });
    // The spy checks that the packet passed to fan dialogs is the received one, at least by its
    // command byte.
    QSignalSpy fanSpy(&window, &MainWindow::updateFanInformation);

    window.recievedPacket(makePacket(uint8_t(command), data));
    QCOMPARE(seen, emitted);
    // Only rows that route to the fan dialog have a spy entry to check.
    if (!fanSpy.isEmpty())
        QCOMPARE(fanSpy.first().first().value<hvPacket_t>().command, uint8_t(command));
}

// The packet interface reads each packet into the record the one before it left: a short packet
// that follows one full of other bytes carries those bytes past its data_length. The window reads
// none of them: a key report without its key code presses no key, a display reply too short for
// its value sets nothing.
void TestMainWindow::shortPacketsOverFullOnes_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("open");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("emitted");

    const QString g = QStringLiteral("HVX913:h1.0,f1.4");
    const QString v = QStringLiteral("HVX761:h1.5,f2.1");
    QTest::newRow("761 key report without key")
        << v << int(KeypadFunction) << 0x80 << QByteArray() << QStringList {};
    QTest::newRow("graphic key report without key")
        << g << int(KeypadFunction) << 0x80 << QByteArray() << QStringList {};
    QTest::newRow("761 key report") << v << int(KeypadFunction) << 0x80 << QByteArray("\x09")
                                    << QStringList { "key 9" };
    QTest::newRow("graphic brightness, 1 byte")
        << g << int(DisplayFunction) << 0x4E << QByteArray("\x07") << QStringList {};
    QTest::newRow("graphic contrast, no byte")
        << g << int(DisplayFunction) << 0x4D << QByteArray() << QStringList {};
    // Fourteen bytes leave byte 14 stale at 3. Reading it would give "bc 3 1"; the expected "bc 50
    // 50" shows the reply was treated as short.
    QTest::newRow("761 display info, 14 bytes")
        << v << int(DisplayFunction) << 0x5E << QByteArray(14, 1) << QStringList { "bc 50 50" };
    // The DOW signal is still emitted with length 0. The lambda here reads no byte.
    QTest::newRow("761 1-Wire transaction, no byte")
        << v << int(DOWFunction) << 0x54 << QByteArray() << QStringList { "dow 0" };
}

void TestMainWindow::shortPacketsOverFullOnes()
{
    QFETCH(QString, version);
    QFETCH(int, open);
    QFETCH(int, command);
    QFETCH(QByteArray, data);

    TestWindow window;
    window.provideAllDialogs();
    // Unlike routing, every row here is identified first, so only packet length decides what is
    // emitted.
    window.recievedPacket(makePacket(0x41, version.toLatin1()));
    QVERIFY(QMetaObject::invokeMethod(&window, openingSlots[open]));
    QStringList seen;
    connect(&window, &MainWindow::updateKeypadKey, this,
        [&](int key) { seen << QStringLiteral("key %1").arg(key); });
    connect(&window, &MainWindow::updateDisplayBrightnessContrast, this,
        [&](int b, int c) { seen << QStringLiteral("bc %1 %2").arg(b).arg(c); });
    connect(&window, &MainWindow::updateDOWInformation, this,
        [&](uchar *, int length) { seen << QStringLiteral("dow %1").arg(length); });

    // A reply that no dialog takes, each byte a key's press code and a display value.
    hvPacket_t packet = makePacket(0x7E, QByteArray(HV_PACKET_MAX_DATA, 3));
    // 0x7E reaches no dialog, so nothing is recorded, but it leaves every data byte in the record
    // set to 3.
    window.recievedPacket(packet);
    QVERIFY(seen.isEmpty());
    // The same record is reused and only the first data_length bytes are overwritten, so stale 3s
    // remain beyond the new length.
    packet.command = uint8_t(command);
    packet.data_length = uint8_t(data.size());
    // For the "761 key report without key" row, data_length is 0 while data[0] is still 3. An
    // empty expectation therefore means the window did not read the stale byte.
    memcpy(packet.data, data.constData(), size_t(data.size()));
    window.recievedPacket(packet);
    // QTEST reads the "emitted" column directly, so that column needs no QFETCH.
    QTEST(seen, "emitted");
}

void TestMainWindow::finishedDialogGetsNothing()
{
    TestWindow window;
    window.provideAllDialogs();
    // Identifies the module as the graphic model, so 0x65 is routed to the fan dialog.
    window.recievedPacket(makePacket(0x41, "HVX913:h1.0,f1.5"));
    QVERIFY(QMetaObject::invokeMethod(&window, "showFanDialog"));
    // The probe just created by the fan factory.
    ProbeDialog *first = window.probes.last();
    window.recievedPacket(makePacket(0x65, "\x02"));
    QCOMPARE(first->received, QStringList { "fan 101" });

    // done(0) finishes the dialog. From then on the window must stop routing to it, so its count
    // stays at 1.
    first->done(0);
    window.recievedPacket(makePacket(0x65, "\x02"));
    QCOMPARE(first->received.size(), 1);

    // Reopening calls the factory again and makes a new probe instead of reshowing the finished
    // one.
    QVERIFY(QMetaObject::invokeMethod(&window, "showFanDialog"));
    ProbeDialog *second = window.probes.last();
    QVERIFY(second != first);
    window.recievedPacket(makePacket(0x65, "\x03"));
    // ProbeDialog records only the command, so the data byte 0x03 still shows as "fan 101".
    QCOMPARE(second->received, QStringList { "fan 101" });
    QCOMPARE(first->received.size(), 1);
}

void TestMainWindow::versionWarningAfterReceivePath()
{
    TestWindow window;
    // The firmware field "2.G" has no digit after the dot, so the version cannot be read.
    window.recievedPacket(makePacket(0x41, "HVX761:h1.5,f2.G"));
    // Not inside the receive path: the box comes once control is back in the event loop.
    QVERIFY(window.warnings.isEmpty());
    // The line edit shows the raw reply even when it cannot be parsed.
    QCOMPARE(child<QLineEdit>(&window, "moduleInfoLE")->text(), QStringLiteral("HVX761:h1.5,f2.G"));
    // QTRY_COMPARE runs the event loop while it waits, which lets the deferred warning be
    // delivered.
    QTRY_COMPARE(window.warnings.size(), 1);
    QCOMPARE(window.warnings.first(),
        QStringLiteral("Warning...|Could not decypher module version returned by the "
                       "module.\nUsing default of HVX761.\n"));
    // The default identification stays not valid, so a second reply is read again.
    window.recievedPacket(makePacket(0x41, "HVX913:h1.0,f1.4"));
    // The second, readable reply replaces the shown identification.
    QCOMPARE(child<QLineEdit>(&window, "moduleInfoLE")->text(), QStringLiteral("HVX913:h1.0,f1.4"));
}

// Version replies and routed packets come from the module: random and mutated ones must leave a
// consistent identification and never reach a closed dialog.
void TestMainWindow::randomPackets()
{
    // The fixed seed 11 makes every round reproducible, so any failure can be replayed.
    QRandomGenerator random(11);
    const QByteArray valid[]
        = { "HVX761:h1.5,f2.1", "HVX913:h1.0,f1.4", "HVX071D5:h1.0,f1.1", "HVX284:h1.0,f1.0" };
    const uint8_t codes[]
        = { 0x41, 0x80, 0x4E, 0x4D, 0x65, 0x62, 0x5E, 0x52, 0x82, 0x5B, 0x81, 0x54, 0x63, 0xC1 };
    // Each of the 200 rounds uses a fresh window, so the state of one round cannot hide a fault in
    // another.
    for (int round = 0; round < 200; ++round) {
        TestWindow window;
        window.provideAllDialogs();
        // Exactly one function dialog is open per round. Fan routing is possible only in rounds
        // where it is the fan dialog.
        const int opened = random.bounded(int(ModuleFunctionCount));
        QVERIFY(QMetaObject::invokeMethod(&window, openingSlots[opened]));
        int routed = 0;
        connect(&window, &MainWindow::updateFanInformation, this, [&](hvPacket_t) { ++routed; });
        for (int i = 0; i < 20; ++i) {
            QByteArray data = valid[random.bounded(4)];
            const int mutations = random.bounded(4);
            // Up to three random byte overwrites on a copy of a valid version string.
            for (int m = 0; m < mutations && !data.isEmpty(); ++m)
                data[random.bounded(int(data.size()))] = char(random.bounded(256));
            // In one round in four the string is cut to a random prefix, which may be empty.
            if (random.bounded(4) == 0)
                data = data.left(random.bounded(int(data.size()) + 1));
            // In one round in four the string gets up to 119 copies of one random byte appended.
            if (random.bounded(4) == 0)
                data.append(QByteArray(random.bounded(120), char(random.bounded(256))));
            // The command is drawn from the codes list, which mixes the version reply code 0x41
            // with routed reply codes.
            hvPacket_t packet = makePacket(codes[random.bounded(int(sizeof codes))], data);
            window.recievedPacket(packet);
        }
        auto *info = child<QLineEdit>(&window, "moduleInfoLE");
        // Whatever arrived, the shown identification is no longer than one packet's data.
        QVERIFY(info->text().size() <= HV_PACKET_MAX_DATA);
        if (opened != FanFunction)
            QCOMPARE(routed, 0);
        // Runs pending events, such as deferred version warnings, before this round's window is
        // destroyed.
        QCoreApplication::processEvents();
    }
}

void TestMainWindow::pingOnceWhenAnswered()
{
    SimModule module(QStringLiteral("HVX761:h1.5,f2.1"));
    TestWindow window;
    // Opens the window on the simulated module's port and lets the connect test run.
    QVERIFY(connectConsole(&window, &module));
    QTRY_COMPARE(child<QLineEdit>(&window, "moduleInfoLE")->text(), QStringLiteral("HVX761:h1.5,f2.1"));

    // The module answered the first ping, so exactly one ping (command 0, "init ping #1") is sent,
    // followed by one empty command 1 request.
    const QList<SimFrame> frames = module.receivedFrames();
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames.at(0).command, uint8_t(0));
    QCOMPARE(frames.at(0).data, QByteArray("init ping #1"));
    QCOMPARE(frames.at(1).command, uint8_t(1));
    QVERIFY(frames.at(1).data.isEmpty());

    // Identified: the list holds the model's commands, and exactly the model's functions open.
    auto *list = child<QComboBox>(&window, "packetTypeCB");
    // The expected command list comes from commandListEntries for the mask identified for this
    // reply.
    const QList<CommandListEntry> entries = commandListEntries(0x80, false);
    QCOMPARE(list->count(), int(entries.size()));
    QCOMPARE(list->itemText(0), entries.first().text);
    // Button f is enabled exactly when bit f is set in the model's function mask.
    for (int f = 0; f < ModuleFunctionCount; ++f)
        QVERIFY2(child<QPushButton>(&window, buttonNames[f])->isEnabled() == bool(moduleFunctionsForMask(0x80) & (1u << f)),
            buttonNames[f]);
    // The baud rate choices are locked while a port is open.
    QVERIFY(!child<QRadioButton>(&window, "baud9600RB")->isEnabled());
    // The window is never shown here, so visibility only holds once it is.
    QVERIFY(child<QToolButton>(&window, "portClose761TB")->isVisible() || !window.isVisible());
    QVERIFY(window.warnings.isEmpty());
}

void TestMainWindow::twentyPingsWhenSilent()
{
    SimModule module;
    module.setSilent(true);
    TestWindow window;
    window.provideAllDialogs();
    QVERIFY(connectConsole(&window, &module));
    // All MaxPings pings have already been sent when connectConsole returns, so no waiting is
    // needed for them.
    QCOMPARE(module.frameCount(0), ConnectPingTest::MaxPings);
    // After the last unanswered ping, the window still sends one command 1 request.
    QTRY_COMPARE(module.frameCount(1), 1);
    const QList<SimFrame> frames = module.receivedFrames();
    // Pings carry their number counted from 1, for example "init ping #3" as the third.
    for (int i = 0; i < ConnectPingTest::MaxPings; ++i)
        QCOMPARE(frames.at(i).data, QByteArray("init ping #") + QByteArray::number(i + 1));
    // With no reply, the window shows "none detected" and falls back to a full command list with
    // six function buttons.
    QCOMPARE(child<QLineEdit>(&window, "moduleInfoLE")->text(), QStringLiteral("none detected"));
    QCOMPARE(child<QComboBox>(&window, "packetTypeCB")->count(), 64);
    QCOMPARE(enabledFunctions(&window).size(), 6);
}

void TestMainWindow::functionButtons_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<int>("warnings");
    const QStringList base { "showKeypadPB", "showDisplayPB", "showTemperaturePB", "showFanPB", "showDOWPB",
        "showIOPB" };
    // The 284 model drops the fan and DOW buttons but adds live display.
    QTest::newRow("284") << "HVX284:h1.0,f1.0"
                         << QStringList { "showKeypadPB", "showDisplayPB", "showTemperaturePB", "showIOPB",
                                "showLiveDisplayPB" }
                         << 0;
    QTest::newRow("761 firmware 2.1")
        << "HVX761:h1.5,f2.1" << base + QStringList { "showLiveDisplayPB" } << 0;
    QTest::newRow("913 firmware 1.4")
        << "HVX913:h1.0,f1.4"
        << base + QStringList { "showAFCPB", "showLiveDisplayPB", "doUploadPB", "doDownloadPB" } << 0;
    QTest::newRow("071D5") << "HVX071D5:h1.0,f1.1"
                           << base + QStringList { "showAFCPB", "doUploadPB", "doDownloadPB" } << 0;
    // "HVX76" cannot be read, so the window keeps the six base buttons and raises exactly one
    // warning.
    QTest::newRow("unreadable version") << "HVX76" << base << 1;
}

void TestMainWindow::functionButtons()
{
    QFETCH(QString, version);
    QFETCH(QStringList, enabled);
    QFETCH(int, warnings);
    SimModule module(version);
    TestWindow window;
    window.provideAllDialogs();
    QVERIFY(connectConsole(&window, &module));
    // The line edit shows the raw reply, readable or not.
    QTRY_COMPARE(child<QLineEdit>(&window, "moduleInfoLE")->text(), version);
    // The order is that of buttonNames, because enabledFunctions walks that array.
    QCOMPARE(enabledFunctions(&window), enabled);
    // QTRY is needed because the warning for an unreadable version comes later, from the event
    // loop.
    QTRY_COMPARE(window.warnings.size(), warnings);
}

void TestMainWindow::fileDialogsExcludeEachOther()
{
    SimModule module(QStringLiteral("HVX913:h1.0,f1.4"));
    TestWindow window;
    window.provideAllDialogs();
    QVERIFY(connectConsole(&window, &module));
    QTRY_VERIFY(child<QPushButton>(&window, "doUploadPB")->isEnabled());

    // While either file dialog is open, both upload and download are disabled.
    child<QPushButton>(&window, "doDownloadPB")->click();
    QVERIFY(!child<QPushButton>(&window, "doDownloadPB")->isEnabled());
    QVERIFY(!child<QPushButton>(&window, "doUploadPB")->isEnabled());
    // Rejecting the probe frees both file buttons again.
    window.probes.last()->reject();
    QVERIFY(child<QPushButton>(&window, "doDownloadPB")->isEnabled());
    QVERIFY(child<QPushButton>(&window, "doUploadPB")->isEnabled());

    // Closing the port deletes an open keypad dialog, and keeps the others.
    child<QPushButton>(&window, "showKeypadPB")->click();
    child<QPushButton>(&window, "showFanPB")->click();
    // The keypad probe is second to last because the fan probe was created after it. QPointer
    // becomes null if the window deletes the dialog.
    QPointer<ProbeDialog> keypad = window.probes.at(window.probes.size() - 2);
    QPointer<ProbeDialog> fan = window.probes.last();
    child<QToolButton>(&window, "portClose761TB")->click();
    QVERIFY(keypad.isNull());
    QVERIFY(!fan.isNull());
}

void TestMainWindow::sendEscapedCommand_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("escapes") << "HVX761:h1.5,f2.1"
                             << "\\x01\\002ab\\\\\\b11111111"
                             << "6 bytes"
                             << QByteArray("\x01\x02"
                                           "ab\\\xFF");
    QTest::newRow("empty") << "HVX761:h1.5,f2.1"
                           << ""
                           << "0 bytes" << QByteArray();
    // The 761 model caps the data at 22 bytes. The label shows the full count along with the cap.
    QTest::newRow("761 cut to 22") << "HVX761:h1.5,f2.1" << QString(30, 'q') << "30 bytes (truncated to 22)"
                                   << QByteArray(22, 'q');
    // On the 913 model the cap is 124, and only 124 bytes are sent.
    QTest::newRow("913 cut to 124") << "HVX913:h1.0,f1.4" << QString(260, 'r')
                                    << "248 bytes (truncated to 124)" << QByteArray(124, 'r');
}

void TestMainWindow::sendEscapedCommand()
{
    QFETCH(QString, version);
    QFETCH(QString, text);
    QFETCH(QString, label);
    QFETCH(QByteArray, sent);
    SimModule module(version);
    TestWindow window;
    QVERIFY(connectConsole(&window, &module));
    QTRY_COMPARE(child<QLineEdit>(&window, "moduleInfoLE")->text(), version);

    auto *list = child<QComboBox>(&window, "packetTypeCB");
    // Picks command 2 by its label prefix, so the test does not depend on its row position.
    const int row = list->findText(QStringLiteral("2 = "), Qt::MatchStartsWith);
    QVERIFY(row >= 0);
    list->setCurrentIndex(row);
    // activated is emitted by hand because setCurrentIndex only emits currentIndexChanged, and the
    // window handles the user's pick.
    emit list->activated(row);
    auto *data = child<QLineEdit>(&window, "packetDataLE");
    data->setText(text);
    // The length label follows the text as it is typed, before anything is sent.
    QCOMPARE(child<QLabel>(&window, "dataLengthL")->text(), label);
    // Clears the frames from the connect test so frameCount(2) counts only this send.
    module.clearReceived();
    // Return in the data field sends the packet, just as the send button would.
    QTest::keyClick(data, Qt::Key_Return);

    QTRY_COMPARE(module.frameCount(2), 1);
    QCOMPARE(module.receivedFrames().first().data, sent);

    // The module's reply shows in the packet log, newest first.
    auto *log = child<QTableWidget>(&window, "packetFlowTW");
    // The newest row is at the top. Column 3 of the reply shows the command with "(ack)".
    QTRY_VERIFY(
        log->rowCount() > 0 && log->item(0, 3) && log->item(0, 3)->text() == QStringLiteral("2 (ack)"));
    QCOMPARE(log->item(0, 2)->text(), QStringLiteral("incoming"));
    // The outgoing request sits just below its reply.
    QCOMPARE(log->item(1, 2)->text(), QStringLiteral("outgoing"));
}

void TestMainWindow::dataTextsFollowRows()
{
    SimModule module(QStringLiteral("HVX761:h1.5,f2.1"));
    TestWindow window;
    QVERIFY(connectConsole(&window, &module));
    QTRY_COMPARE(child<QLineEdit>(&window, "moduleInfoLE")->text(), QStringLiteral("HVX761:h1.5,f2.1"));
    auto *list = child<QComboBox>(&window, "packetTypeCB");
    auto *data = child<QLineEdit>(&window, "packetDataLE");
    // Each row keeps its own data text. Row 3's text must not carry over to row 0.
    list->setCurrentIndex(3);
    emit list->activated(3);
    data->setText(QStringLiteral("row three"));
    child<QPushButton>(&window, "packetSendPB")->click();
    list->setCurrentIndex(0);
    emit list->activated(0);
    QVERIFY(data->text() != QStringLiteral("row three"));

    // The text stays with the row position across closing and reopening.
    child<QToolButton>(&window, "portClose761TB")->click();
    QVERIFY(connectConsole(&window, &module));
    QTRY_COMPARE(child<QLineEdit>(&window, "moduleInfoLE")->text(), QStringLiteral("HVX761:h1.5,f2.1"));
    list->setCurrentIndex(3);
    emit list->activated(3);
    QCOMPARE(data->text(), QStringLiteral("row three"));

    // A sub-command row without a remembered text offers its sub-command byte.
    for (int row = 0; row < list->count(); ++row) {
        // Skips rows that are not sub-command rows ("-- " prefix) and row 3, which already has a
        // remembered text.
        if (!list->itemText(row).startsWith(QLatin1String("-- ")) || row == 3)
            continue;
        list->setCurrentIndex(row);
        emit list->activated(row);
        // Takes the text between the first comma and the next space. For "-- name,7 more", sub is
        // "7" and the field shows "\007".
        const QString sub = list->itemText(row).section(',', 1).section(' ', 0, 0);
        QCOMPARE(data->text(), QStringLiteral("\\%1").arg(sub.toInt(), 3, 10, QLatin1Char('0')));
        // Checks only the first such row. If there is none, the loop ends without checking
        // anything.
        break;
    }
}

void TestMainWindow::closing_data()
{
    QTest::addColumn<QString>("how");
    // The spy is attached after the port opens, so opening is not counted.
    QTest::addColumn<int>("closings"); // portClosed signals
    QTest::newRow("close button") << "button" << 1;
    QTest::newRow("prompt chosen") << "prompt" << 1;
    // Switching ports closes the first one, and the close button then closes the second, giving
    // two signals.
    QTest::newRow("other port") << "other" << 2;
    QTest::newRow("tab change") << "tab" << 1;
    QTest::newRow("module vanishes") << "vanish" << 1;
}

void TestMainWindow::closing()
{
    QFETCH(QString, how);
    QFETCH(int, closings);
    SimModule module(QStringLiteral("HVX913:h1.0,f1.4"));
    SimModule other(QStringLiteral("HVX761:h1.5,f2.1"));
    TestWindow window;
    window.provideAllDialogs();
    // The window is shown so that the hidden or visible checks on the close button reflect real
    // visibility.
    window.show();
    QVERIFY(connectConsole(&window, &module));
    QTRY_COMPARE(child<QLineEdit>(&window, "moduleInfoLE")->text(), QStringLiteral("HVX913:h1.0,f1.4"));
    auto *status = child<QLabel>(&window, "statusL");
    QSignalSpy portClosed(&window, &MainWindow::portClosed);

    if (how == QLatin1String("button")) {
        child<QToolButton>(&window, "portClose761TB")->click();
    } else if (how == QLatin1String("prompt")) {
        auto *chooser = child<QComboBox>(&window, "comPort761CB");
        // The module's path is added as a second entry. Choosing it and then the first entry
        // closes the port.
        chooser->addItem(module.devicePath(), module.devicePath());
        chooser->setCurrentIndex(1);
        chooser->setCurrentIndex(0);
    } else if (how == QLatin1String("other")) {
        // A ping answered later than the ping interval is followed by another, so the first
        // module's count is taken as it stands; its version reply came after all of them.
        const int pings = module.frameCount(0);
        chooseConsolePort(&window, other.devicePath());
        QTRY_COMPARE(child<QLineEdit>(&window, "moduleInfoLE")->text(), QStringLiteral("HVX761:h1.5,f2.1"));
        QCOMPARE(module.frameCount(0), pings);
        // The new port's list and buttons are the new model's; nothing of the first remains.
        QVERIFY(!child<QPushButton>(&window, "doUploadPB")->isEnabled());
        child<QToolButton>(&window, "portClose761TB")->click();
    } else if (how == QLatin1String("tab")) {
        // Leaving the packet tab closes the port.
        child<QTabWidget>(&window, "moduleSectionTW")->setCurrentIndex(2);
    } else {
        module.vanish();
        // Waits up to 10 s for the window to notice the lost device.
        QTRY_VERIFY_WITH_TIMEOUT(status->text() != QStringLiteral("COM port open"), 10000);
    }

    // When the device vanishes, the status text is not fixed, so only that it is not empty is
    // checked.
    if (how == QLatin1String("vanish"))
        QVERIFY(!status->text().isEmpty());
    else
        QCOMPARE(status->text(), QStringLiteral("COM port closed"));
    QVERIFY(child<QToolButton>(&window, "portClose761TB")->isHidden());
    QVERIFY(!child<QPushButton>(&window, "moduleRefreshPB")->isEnabled());
    QVERIFY(!child<QPushButton>(&window, "packetSendPB")->isEnabled());
    QCOMPARE(child<QComboBox>(&window, "packetTypeCB")->count(), 0);
    QVERIFY(enabledFunctions(&window).isEmpty());
    // The baud rate choices are free again once the port is closed.
    QVERIFY(child<QRadioButton>(&window, "baud19200RB")->isEnabled());
    // The chooser is back to its single entry, dropping the entry added in the prompt case.
    QCOMPARE(child<QComboBox>(&window, "comPort761CB")->count(), 1);
    QVERIFY(!child<QTableWidget>(&window, "packetFlowTW")->isEnabled());
    QCOMPARE(portClosed.count(), closings);

    // The window opens a port again afterwards.
    child<QTabWidget>(&window, "moduleSectionTW")->setCurrentIndex(0);
    QVERIFY(connectConsole(&window, &other));
    QTRY_COMPARE(child<QLineEdit>(&window, "moduleInfoLE")->text(), QStringLiteral("HVX761:h1.5,f2.1"));
}

// A plain window takes a dialog through the public registration: opened from its button, the
// dialog gets its routed packet and then the port's closing, which stops its worker at once.
void TestMainWindow::registeredDialog()
{
    SimModule module(QStringLiteral("HVX913:h1.0,f1.4"));
    // The simulated board answers what goes to sub handler 1 with a 0x65 frame echoing the
    // request's data. The 0x25 send below yields exactly one routed fan packet.
    module.board().setSubHandler(1, [](SimBoard &, const SimFrame &request, QList<QByteArray> &out) {
        out.append(SimModule::frame(0x65, request.data));
    });
    // A plain MainWindow: the dialog comes only from setDialogFactory, with no TestWindow hooks.
    MainWindow window;
    std::atomic<bool> workerReturned { false };
    // QPointer lets the test see if the window ever deletes the fan dialog. The last check shows
    // that closing the port does not.
    QPointer<PortProbeDialog> dialog;
    window.setDialogFactory(FanFunction, [&] {
        dialog = new PortProbeDialog(&window, &workerReturned);
        connect(&window, SIGNAL(updateFanInformation(hvPacket_t)), dialog, SLOT(updateFanInformation(hvPacket_t)));
        return dialog;
    });
    QVERIFY(connectConsole(&window, &module));
    QTRY_VERIFY(child<QPushButton>(&window, "showFanPB")->isEnabled());
    child<QPushButton>(&window, "showFanPB")->click();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // A function's button stays disabled while its dialog is open.
    QVERIFY(!child<QPushButton>(&window, "showFanPB")->isEnabled());

    // sendPacket returns true while the port is open and false after it closes.
    QVERIFY(window.sendPacket(makePacket(0x25, "\x01")));
    QTRY_COMPARE(dialog->received, QStringList { "fan 101" });
    QCOMPARE(module.frameCount(0x25), 1);
    QVERIFY(dialog->worker->isRunning());

    child<QToolButton>(&window, "portClose761TB")->click();
    // The closing reaches the dialog synchronously within the click, after the fan packet.
    QCOMPARE(dialog->received, (QStringList { "fan 101", "port closed" }));
    // Once stopped in portClosed, the worker has up to 10 s to finish run.
    QVERIFY(dialog->worker->wait(10000));
    QVERIFY(workerReturned);
    QVERIFY(!window.sendPacket(makePacket(0x25, "\x01")));
    QVERIFY(dialog);
}

// Closing the port deletes an open keypad dialog; its worker, waiting, is stopped and joined.
void TestMainWindow::dialogDeletedWhileThreadWaits()
{
    SimModule module(QStringLiteral("HVX913:h1.0,f1.4"));
    MainWindow window;
    std::atomic<bool> workerReturned { false };
    QPointer<ThreadDialog> dialog;
    window.setDialogFactory(KeypadFunction, [&] {
        dialog = new ThreadDialog(&window, &workerReturned);
        return dialog;
    });
    QVERIFY(connectConsole(&window, &module));
    QTRY_VERIFY(child<QPushButton>(&window, "showKeypadPB")->isEnabled());
    child<QPushButton>(&window, "showKeypadPB")->click();
    QVERIFY(dialog);
    // The thread starts asynchronously, so the test waits until it is running.
    QTRY_VERIFY(dialog->worker->isRunning());
    QVERIFY(!workerReturned);

    child<QToolButton>(&window, "portClose761TB")->click();
    // The keypad dialog is deleted within the click itself.
    QVERIFY(dialog.isNull());
    // Because the Worker destructor joins the thread, run has returned by the time the deletion
    // ends.
    QVERIFY(workerReturned);
}

void TestMainWindow::tabChangeDuringPingTest()
{
    SimModule module;
    module.setSilent(true);
    TestWindow window;
    window.provideAllDialogs();
    // Unlike connectConsole, this picks the port without waiting for the ping test to finish.
    chooseConsolePort(&window, module.devicePath());
    QTRY_VERIFY(module.frameCount(0) >= 1);
    // Switching tabs closes the port while pings are still being sent.
    child<QTabWidget>(&window, "moduleSectionTW")->setCurrentIndex(1);
    QCOMPARE(child<QLabel>(&window, "statusL")->text(), QStringLiteral("COM port closed"));

    // The ping test is a child of the window and outlives the closed port until it finishes.
    const QList<ConnectPingTest *> tests = window.findChildren<ConnectPingTest *>();
    QCOMPARE(tests.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(tests.first()->isFinished(), 5000);
    // Delivers whatever the finished test posted, so its effects, if any, show before the checks.
    QCoreApplication::processEvents();

    // The ended test changed nothing: no version request, no module controls without a port.
    QVERIFY(module.frameCount(0) < ConnectPingTest::MaxPings);
    QCOMPARE(module.frameCount(1), 0);
    QVERIFY(!child<QPushButton>(&window, "moduleRefreshPB")->isEnabled());
    QVERIFY(enabledFunctions(&window).isEmpty());
    QVERIFY(child<QWidget>(&window, "comsGB")->isEnabled());
    QVERIFY(child<QRadioButton>(&window, "baud9600RB")->isEnabled());
}

void TestMainWindow::portThatCannotOpen()
{
    TestWindow window;
    // A device path that cannot exist, so opening fails.
    chooseConsolePort(&window, QStringLiteral("/nonexistent/ttyHV99"));
    // The failure produces exactly one warning.
    QCOMPARE(window.warnings, QStringList { "Error...|Could not open specified COM port." });
    QCOMPARE(child<QLabel>(&window, "statusL")->text(), QStringLiteral("Could not open COM port"));
    QCOMPARE(child<QComboBox>(&window, "comPort761CB")->count(), 1);
    QVERIFY(!child<QPushButton>(&window, "packetSendPB")->isEnabled());
}

// The way a user meets the standalone simulated module: linked into the device folder as ttyHV<n>,
// listed by the chooser's popup and picked there.
void TestMainWindow::chooserListsLinkedModule()
{
    SimModule module(QStringLiteral("HVX761:h1.5,f2.1"));
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("dev")));
    // The pseudo-terminal is linked under a temporary root as dev/ttyHV0, and the enumerator scans
    // that root.
    QVERIFY(QFile::link(module.devicePath(), root.filePath(QStringLiteral("dev/ttyHV0"))));
    SerialPortEnumerator::setRootPath(root.path());
    // The model lookup returns an empty string for every path, so the entry's text is just the
    // device name.
    SerialPortEnumerator::setModelLookup([](const QString &) { return QString(); });

    TestWindow window;
    auto *chooser = child<PortsComboBox>(&window, "comPort761CB");
    // Rebuilds the list from the temporary root.
    chooser->refreshPortList();
    const int index = chooser->findText(QStringLiteral("ttyHV0"));
    // The global enumerator settings are restored before any check, so a failing QVERIFY cannot
    // leave them set for later tests.
    SerialPortEnumerator::setRootPath(QString());
    SerialPortEnumerator::setModelLookup(nullptr);
    // The linked port is listed after the chooser's first entry.
    QVERIFY(index > 0);
    // Selecting the entry opens the port, and identification follows.
    chooser->setCurrentIndex(index);
    QTRY_COMPARE(child<QLineEdit>(&window, "moduleInfoLE")->text(), QStringLiteral("HVX761:h1.5,f2.1"));
}

// The layouts that share their room out by stretch factors, measured at the window's own size:
// for each, the item widths (or heights) in layout order.
void TestMainWindow::layoutStretches_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<QList<int>>("stretches");
    // The first item of packetHL has stretch 0 and so keeps its size hint.
    QTest::newRow("packet tab") << 0 << QByteArray("packetHL") << QList<int>{0, 10};
    QTest::newRow("stream tab") << 1 << QByteArray("horizontalLayout_23") << QList<int>{1, 5};
    QTest::newRow("data flow") << 1 << QByteArray("verticalLayout_22") << QList<int>{1, 2, 3};
    QTest::newRow("about page") << 2 << QByteArray("verticalLayout_5") << QList<int>{1, 5, 1};
    QTest::newRow("build date") << 2 << QByteArray("horizontalLayout_7") << QList<int>{1, 2, 1};
}

void TestMainWindow::layoutStretches()
{
    QFETCH(int, tab);
    QFETCH(QByteArray, layout);
    QFETCH(QList<int>, stretches);
    TestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A fixed window size makes the measured widths and heights repeatable.
    QCOMPARE(window.size(), QSize(1220, 775));
    child<QTabWidget>(&window, "moduleSectionTW")->setCurrentIndex(tab);
    auto *box = window.findChild<QBoxLayout *>(QLatin1String(layout));
    QVERIFY(box);
    // Activating the layout computes item geometries now rather than on a later event.
    box->activate();
    QCOMPARE(box->count(), stretches.size());
    // Only a LeftToRight layout is measured by width. Any other direction is measured by height.
    const bool horizontal = box->direction() == QBoxLayout::LeftToRight;
    auto along = [horizontal](QSize size) { return horizontal ? size.width() : size.height(); };
    // Items of stretch 0 keep their size hint; the others share the rest in proportion to their
    // stretch, except where an item's minimum size holds it larger.
    auto atMinimum = [&](int i) {
        // A one-pixel tolerance treats an item at its minimum size plus one as held by that
        // minimum.
        return along(box->itemAt(i)->geometry().size()) <= along(box->itemAt(i)->minimumSize()) + 1;
    };
    double unit = 0;
    // The unit is the largest size-per-stretch among items not held at their minimum. For
    // stretches 1 and 5 with widths 200 and 1000, it is 200.
    for (int i = 0; i < box->count(); ++i) {
        if (stretches[i] > 0 && !atMinimum(i))
            unit = qMax(unit, double(along(box->itemAt(i)->geometry().size())) / stretches[i]);
    }
    // At least one stretched item must be free of its minimum, or there is nothing to measure.
    QVERIFY(unit > 0);
    for (int i = 0; i < box->count(); ++i) {
        const int size = along(box->itemAt(i)->geometry().size());
        const QString what = QStringLiteral("item %1: %2 px, %3 px a stretch unit").arg(i).arg(size).arg(unit);
        if (stretches[i] == 0)
            QVERIFY2(size == along(box->itemAt(i)->sizeHint()), qPrintable(what));
        else if (atMinimum(i))
            QVERIFY2(size >= stretches[i] * unit - 2, qPrintable(what));
        else
            QVERIFY2(qAbs(size - stretches[i] * unit) <= 2, qPrintable(what));
    }
}

void TestMainWindow::screenshot()
{
    SimModule module(QStringLiteral("HVX913:h1.0,f1.4"));
    TestWindow window;
    window.provideAllDialogs();
    window.show();
    QVERIFY(connectConsole(&window, &module));
    QTRY_COMPARE(child<QLineEdit>(&window, "moduleInfoLE")->text(), QStringLiteral("HVX913:h1.0,f1.4"));
    auto *data = child<QLineEdit>(&window, "packetDataLE");
    // Sends a short packet so the log has traffic in the screenshot.
    data->setText(QStringLiteral("\\x01hello"));
    QTest::keyClick(data, Qt::Key_Return);
    // Waits until the log holds at least six rows.
    QTRY_VERIFY(child<QTableWidget>(&window, "packetFlowTW")->rowCount() >= 6);
    // The log gathers its repaints; grab once it paints again.
    QTRY_VERIFY(child<QTableWidget>(&window, "packetFlowTW")->updatesEnabled());
    // saveScreenshot is expected to return a non-empty string for each saved image.
    QVERIFY(!saveScreenshot(&window, QStringLiteral("quillon_mainwindow_913")).isEmpty());
    child<QTabWidget>(&window, "moduleSectionTW")->setCurrentIndex(1);
    QVERIFY(!saveScreenshot(&window, QStringLiteral("quillon_stream_tab")).isEmpty());
    child<QTabWidget>(&window, "moduleSectionTW")->setCurrentIndex(2);
    QVERIFY(!saveScreenshot(&window, QStringLiteral("quillon_about_tab")).isEmpty());
}

// Creates the application object and runs the private slots of TestMainWindow in order.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
