#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QThread>

#include <cerrno>

#include "filesizelimit.h"
#include "linkedsaves.h"
#include "floodframes.h"
#include "floodgate/logtime.h"
#include "floodgate/mainwindow.h"
#include "floodgate/testlog.h"
#include "hvpacketinterface.h"
#include "hvserialcoms.h"
#include "moduledisplay.h"
#include "pngdump.h"
#include "serialportenumerator.h"
#include "simflood.h"
#include "simmodule.h"
#include "stalledpeer.h"

using floodgate::MainWindow;

// A CSV reader of the common dialect (quoted fields, doubled quotes), apart from the writer.
static QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

static QList<QStringList> readCsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return parseCsv(QString::fromUtf8(file.readAll()));
}

// The rows of a CSV log that flood frames made, as "TYPE: msg", in the log's order.
static QStringList floodLinesIn(const QList<QStringList> &rows)
{
    QStringList lines;
    for (const QStringList &row : rows)
        if (row.size() == 6 && isFloodLine(row[2] + QStringLiteral(": ") + row[5]))
            lines << row[2] + QStringLiteral(": ") + row[5];
    return lines;
}

// Counts the queued calls delivered to an object.
class MetaCallCounter : public QObject
{
public:
    int calls = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++calls;
        return false;
    }
};

static const QStringList Header = {"Timestamp", "SequenceID", "Event", "DataSize", "Latency(ms)", "Details"};

class TestFloodgateWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(workDir.isValid());
        previousDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(workDir.path()));
        SerialPortEnumerator::setModelLookup([](const QString &) { return QStringLiteral("Sim Module"); });
    }
    void cleanupTestCase()
    {
        SerialPortEnumerator::setRootPath(QString());
        SerialPortEnumerator::setModelLookup(nullptr);
        QDir::setCurrent(previousDir);
    }

    void init()
    {
        sim.reset(new SimModule);
        QVERIFY(sim->isValid());
        display.reset(new ModuleDisplay);
        display->attach(sim.get());
        // A device folder holding only the simulated module's node.
        root.reset(new QTemporaryDir);
        QVERIFY(QDir(root->path()).mkdir(QStringLiteral("dev")));
        QVERIFY(QFile::link(sim->devicePath(), root->filePath(QStringLiteral("dev/ttyHV0"))));
        SerialPortEnumerator::setRootPath(root->path());
        for (const QString &name : QDir::current().entryList({"*.csv"}))
            QFile::remove(name);

        messages.clear();
        window.reset(new MainWindow);
        window->showMessage = [this](QMessageBox::Icon, const QString &title, const QString &text) {
            messages << title + QStringLiteral(": ") + text;
        };
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        window.reset();
        sim.reset();
    }

    void startsInDefaults()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("Halvane Packet Surge Testing Tool"));
        QComboBox *baud = window->findChild<QComboBox *>("baudCombo");
        QCOMPARE(baud->count(), 8);
        QCOMPARE(baud->currentText(), QStringLiteral("115200"));
        QCOMPARE(baud->currentData().toInt(), 115200);
        QCOMPARE(baud->itemData(0).toInt(), 1200);
        QCOMPARE(spin("rateSpin")->value(), 10);
        QCOMPARE(spin("minSizeSpin")->value(), 1);
        QCOMPARE(spin("maxSizeSpin")->value(), 124);
        QCOMPARE(spin("timeoutSpin")->value(), 500);
        QCOMPARE(spin("durationSpin")->value(), 0);
        QVERIFY(!button("startButton")->isEnabled());
        QVERIFY(!button("stopButton")->isEnabled());
        QCOMPARE(label("lostLabel")->text(), QStringLiteral("0 (0.0%)"));
        QCOMPARE(label("minLatencyLabel")->text(), QStringLiteral("- ms"));

        // The window asks the worker for the ports by itself.
        QComboBox *ports = window->findChild<QComboBox *>("portCombo");
        QTRY_COMPARE(ports->count(), 1);
        QCOMPARE(ports->itemText(0), QStringLiteral("ttyHV0 = Sim Module"));
        QCOMPARE(ports->itemData(0).toString(), root->filePath(QStringLiteral("dev/ttyHV0")));
        saveScreenshot(window.get(), QStringLiteral("floodgate_idle"));
    }

    void noPortSelected()
    {
        QComboBox *ports = window->findChild<QComboBox *>("portCombo");
        QTRY_COMPARE(ports->count(), 1);
        window->onPortsEnumerated({});
        QCOMPARE(ports->count(), 1);
        QCOMPARE(ports->itemText(0), QStringLiteral("(No ports detected)"));
        button("connectButton")->click();
        QCOMPARE(messages, QStringList{"No Port Selected: Please select a serial port from the list."});
        QTest::qWait(200);
        QCOMPARE(button("connectButton")->text(), QStringLiteral("Connect"));
        QCOMPARE(sim->receivedBytes(), QByteArray());
    }

    void invalidConfigurationStartsNothing()
    {
        connectToSim();
        spin("minSizeSpin")->setValue(50);
        spin("maxSizeSpin")->setValue(20);
        button("startButton")->click();
        QCOMPARE(messages, QStringList{"Invalid Configuration: Min data size cannot be greater than max data size."});
        QVERIFY(QDir::current().entryList({"*.csv"}).isEmpty());
        QVERIFY(button("startButton")->isEnabled());
        QTest::qWait(200);
        QCOMPARE(sim->frameCount(0x00), 0);
    }

    void runWritesStatisticsAndCsv()
    {
        connectToSim();
        spin("rateSpin")->setValue(50);
        spin("durationSpin")->setValue(1);
        QElapsedTimer clock;
        clock.start();
        button("startButton")->click();
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Logging to: ") + window->csvFileName());
        QVERIFY(!button("startButton")->isEnabled());
        QVERIFY(button("stopButton")->isEnabled());
        QVERIFY(!spin("rateSpin")->isEnabled());
        const QString firstLog = window->csvFileName();
        QVERIFY(!firstLog.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(button("startButton")->isEnabled(), 10000);
        QVERIFY(!button("stopButton")->isEnabled());
        const QString duration = durationProblem(clock.elapsed());
        QVERIFY2(duration.isEmpty(), qPrintable(duration));

        const QString sent = label("sentLabel")->text();
        QVERIFY(sent.toInt() >= 40);
        QCOMPARE(label("receivedLabel")->text(), sent);
        QCOMPARE(label("lostLabel")->text(), QStringLiteral("0 (0.0%)"));
        QCOMPARE(label("successLabel")->text(), QStringLiteral("100.0%"));
        QVERIFY(label("maxLatencyLabel")->text().endsWith(QLatin1String(" ms")));
        QVERIFY(label("maxLatencyLabel")->text() != QLatin1String("- ms"));
        saveScreenshot(window.get(), QStringLiteral("floodgate_after_test"));

        const QList<QStringList> rows = readCsv(firstLog);
        QVERIFY(rows.size() > 10);
        QCOMPARE(rows.first(), Header);
        for (const QStringList &row : rows)
            QVERIFY2(row.size() == 6, qPrintable(row.join('|')));
        bool sawFirstReply = false, sawSummary = false;
        for (const QStringList &row : rows) {
            if (row[2] == QLatin1String("SUCCESS") && row[1] == QLatin1String("0")) {
                sawFirstReply = true;
                QVERIFY(!row[3].isEmpty());
                QVERIFY(!row[4].isEmpty());
                QCOMPARE(row[5], QStringLiteral("Packet 0: %1ms").arg(row[4]));
            }
            if (row[5].startsWith(QLatin1String("Test stopped."))) {
                sawSummary = true;
                QCOMPARE(row[5], QStringLiteral("Test stopped. Sent: %1, Received: %1, Lost: 0, Success: 100.0%").arg(sent));
                QCOMPARE(row[2], QStringLiteral("INFO"));
            }
        }
        QVERIFY(sawFirstReply);
        QVERIFY(sawSummary);

        // A second test right after leaves its own file.
        button("startButton")->click();
        QVERIFY(window->csvFileName() != firstLog);
        QTRY_VERIFY_WITH_TIMEOUT(button("startButton")->isEnabled(), 10000);
        QCOMPARE(QDir::current().entryList({"PacketTest_*.csv"}).size(), 2);
        QCOMPARE(readCsv(firstLog), rows);
    }

    void moduleVanishingEndsTest()
    {
        connectToSim();
        button("startButton")->click();
        QTRY_VERIFY(label("receivedLabel")->text().toInt() >= 10);
        sim->vanish();
        QTRY_COMPARE_WITH_TIMEOUT(button("connectButton")->text(), QStringLiteral("Connect"), 5000);
        QCOMPARE(messages, QStringList{"Error: Connection lost: the port hung up or reported an error"});
        QVERIFY(!button("startButton")->isEnabled());
        QVERIFY(!button("stopButton")->isEnabled());
        QVERIFY(window->findChild<QComboBox *>("portCombo")->isEnabled());
        QVERIFY(window->findChild<QTextEdit *>("logView")->toHtml().contains(QLatin1String("Connection lost")));
        saveScreenshot(window.get(), QStringLiteral("floodgate_connection_lost"));
    }

    void closingDuringTestStopsIt()
    {
        connectToSim();
        spin("rateSpin")->setValue(200);
        button("startButton")->click();
        const QString csv = window->csvFileName();
        QTRY_VERIFY(label("sentLabel")->text().toInt() >= 20);
        QThread *thread = window->findChild<QThread *>();
        QVERIFY(thread && thread->isRunning());

        window->close();
        QVERIFY(thread->isFinished());
        const QList<QStringList> rows = readCsv(csv);
        QVERIFY(!rows.isEmpty());
        QVERIFY(rows.last()[5].startsWith(QLatin1String("Test stopped.")));
        window.reset();
    }

    // A device that takes no bytes at all: connecting, a test and closing the window each
    // come back well before the device gives up, and the test ends with the reason shown.
    void deviceThatTakesNothing()
    {
        StalledPeer peer(std::chrono::seconds(30));
        QVERIFY(peer.isValid());
        QVERIFY(peer.fill());
        QVERIFY(QFile::remove(root->filePath(QStringLiteral("dev/ttyHV0"))));
        QVERIFY(QFile::link(peer.devicePath(), root->filePath(QStringLiteral("dev/ttyHV0"))));
        QComboBox *ports = window->findChild<QComboBox *>("portCombo");
        QTRY_COMPARE(ports->count(), 1);
        button("connectButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(button("connectButton")->text(), QStringLiteral("Disconnect"),
                                  hvSerialComs::WriteStallMs + 3000);

        button("startButton")->click();
        const QString stalled = QStringLiteral("Error: Sending stalled: the port took no bytes for %1 ms; test stopped")
                                    .arg(hvSerialComs::WriteStallMs);
        QTRY_VERIFY_WITH_TIMEOUT(messages.contains(stalled), 20000);
        QTRY_VERIFY(!button("stopButton")->isEnabled());
        QVERIFY(button("startButton")->isEnabled());
        QVERIFY(window->findChild<QTextEdit *>("logView")->toPlainText().contains(QLatin1String("Failed to send packet ")));

        QElapsedTimer clock;
        clock.start();
        window->close();
        // A hang would last until the peer hangs up after 30 s; a loaded machine may take a few seconds.
        QVERIFY2(clock.elapsed() < 2 * hvSerialComs::WriteStallMs + 5000, qPrintable(QString::number(clock.elapsed())));
        window.reset();
    }

    // A window closed before its first port scan, in a loop that goes on: neither that scan
    // nor a click on its controls reaches the worker that went with the closing.
    void closedBeforeFirstScan()
    {
        MainWindow early;
        early.showMessage = [this](QMessageBox::Icon, const QString &title, const QString &text) {
            messages << title + QStringLiteral(": ") + text;
        };
        early.show();
        early.close();
        QTest::qWait(400);
        for (const char *name : {"refreshButton", "connectButton"})
            early.findChild<QPushButton *>(name)->click();
        QTest::qWait(100);
        QVERIFY(early.findChild<QComboBox *>("portCombo")->count() == 0);
    }

    // Disconnect closes the port and gives the controls back; connecting again opens it anew.
    void disconnectAndConnectAgain()
    {
        connectToSim();
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Connected to ttyHV0 = Sim Module"));
        QCOMPARE(button("connectButton")->styleSheet(), QStringLiteral("QPushButton { background-color: #90EE90; }"));
        QVERIFY(!button("refreshButton")->isEnabled());
        QVERIFY(!combo("baudCombo")->isEnabled());
        QTRY_COMPARE(display->clearCount(), 1);

        button("connectButton")->click();
        QTRY_COMPARE(button("connectButton")->text(), QStringLiteral("Connect"));
        QCOMPARE(button("connectButton")->styleSheet(), QString());
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Disconnected"));
        QVERIFY(combo("portCombo")->isEnabled());
        QVERIFY(combo("baudCombo")->isEnabled());
        QVERIFY(button("refreshButton")->isEnabled());
        QVERIFY(!button("startButton")->isEnabled());
        QTRY_VERIFY(logText().contains(QLatin1String("INFO: Disconnected from port")));
        QVERIFY(messages.isEmpty());

        connectToSim();
        QTRY_COMPARE(display->clearCount(), 2);
        QVERIFY(messages.isEmpty());
    }

    // Refresh lists what the device folder holds now, down to none.
    void refreshFollowsTheDeviceFolder()
    {
        QComboBox *ports = combo("portCombo");
        QTRY_COMPARE(ports->count(), 1);
        SimModule second;
        QVERIFY(second.isValid());
        QVERIFY(QFile::link(second.devicePath(), root->filePath(QStringLiteral("dev/ttyHV1"))));
        button("refreshButton")->click();
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Scanning for ports..."));
        QTRY_COMPARE(ports->count(), 2);
        QVERIFY(ports->findData(root->filePath(QStringLiteral("dev/ttyHV1"))) >= 0);
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Found 2 port(s)"));
        QVERIFY(logText().contains(QLatin1String("INFO: Enumerated 2 port(s)")));

        QVERIFY(QDir(root->filePath(QStringLiteral("dev"))).removeRecursively());
        button("refreshButton")->click();
        QTRY_COMPARE(ports->itemText(0), QStringLiteral("(No ports detected)"));
        QCOMPARE(ports->count(), 1);
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("No serial ports found"));
        QVERIFY(logText().contains(QLatin1String("WARNING: No serial ports detected")));
    }

    // The port went away after it was listed, or another program holds it: the error box, and
    // the window stays disconnected.
    void connectFailureShowsError_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("port gone") << false;
        QTest::newRow("port held by the console") << true;
    }
    void connectFailureShowsError()
    {
        QFETCH(bool, held);
        QComboBox *ports = combo("portCombo");
        QTRY_COMPARE(ports->count(), 1);
        hvPacketInterface console;
        if (held)
            QVERIFY(console.openPort(ports->currentData().toString(), 115200));
        else
            QVERIFY(QFile::remove(root->filePath(QStringLiteral("dev/ttyHV0"))));
        button("connectButton")->click();
        const QString error = QStringLiteral("Connection failed: Failed to open port - may be in use or doesn't exist");
        QTRY_COMPARE(messages, QStringList{QStringLiteral("Error: ") + error});
        QVERIFY(logText().contains(QStringLiteral("ERROR: ") + error));
        QCOMPARE(button("connectButton")->text(), QStringLiteral("Connect"));
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Disconnected"));
        QVERIFY(ports->isEnabled());
        QVERIFY(!button("startButton")->isEnabled());
    }

    // Stop Test ends an unlimited test: every reply still counted, nothing sent after, the CSV
    // log ending with the summary, and the duration shown in whole seconds.
    void stopTestEndsRun()
    {
        connectToSim();
        spin("rateSpin")->setValue(100);
        QElapsedTimer clock;
        clock.start();
        button("startButton")->click();
        const QString csv = window->csvFileName();
        QTRY_VERIFY(label("receivedLabel")->text().toInt() >= 20);
        QTRY_VERIFY_WITH_TIMEOUT(label("durationLabel")->text().chopped(2).toInt() >= 1, 5000);
        button("stopButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(button("startButton")->isEnabled(), 10000);
        QVERIFY(!button("stopButton")->isEnabled());
        QVERIFY(button("connectButton")->isEnabled());
        QVERIFY(spin("rateSpin")->isEnabled());
        const QString duration = durationProblem(clock.elapsed());
        QVERIFY2(duration.isEmpty(), qPrintable(duration));

        const int pings = sim->frameCount(0x00);
        QCOMPARE(label("sentLabel")->text(), QString::number(pings));
        QCOMPARE(label("receivedLabel")->text(), QString::number(pings));
        QCOMPARE(label("lostLabel")->text(), QStringLiteral("0 (0.0%)"));
        const QString summary = QStringLiteral("Test stopped. Sent: %1, Received: %1, Lost: 0, Success: 100.0%").arg(pings);
        QVERIFY(logText().contains(QStringLiteral("INFO: ") + summary));
        QVERIFY(logText().endsWith(QLatin1String("INFO: Test completed")));
        const QList<QStringList> rows = readCsv(csv);
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.last()[5], summary);
        QTest::qWait(300);
        QCOMPARE(sim->frameCount(0x00), pings);
    }

    // The module falls silent: sending pauses at 1000 pending, resumes once the time-outs
    // have brought that down, and counts replies again when the module answers again.
    void pausedSendingResumes()
    {
        sim->setSilent(true);
        connectToSim();
        spin("rateSpin")->setValue(1000);
        spin("minSizeSpin")->setValue(8);
        spin("maxSizeSpin")->setValue(8);
        spin("timeoutSpin")->setValue(2000);
        button("startButton")->click();
        const QString paused = QStringLiteral("WARNING: Too many pending packets (1000), pausing send");
        const QString resumed = QStringLiteral("INFO: Resuming packet sending");
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains(paused), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains(resumed), 15000);
        QVERIFY(logText().indexOf(paused) < logText().indexOf(resumed));
        sim->setSilent(false);
        QTRY_VERIFY_WITH_TIMEOUT(label("receivedLabel")->text().toInt() > 0, 10000);
        QVERIFY(label("sentLabel")->text().toInt() > 1000);

        button("stopButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(button("startButton")->isEnabled(), 15000);
        const int sent = label("sentLabel")->text().toInt();
        QCOMPARE(sent, sim->frameCount(0x00));
        QCOMPARE(label("receivedLabel")->text().toInt() + label("lostLabel")->text().section(QLatin1Char(' '), 0, 0).toInt(),
                 sent);
        QVERIFY(label("lostLabel")->text().section(QLatin1Char(' '), 0, 0).toInt() >= 1000);
    }

    // A test log that cannot be created: the test runs all the same, and says so in the log.
    void testRunsWithoutCsvLog()
    {
        connectToSim();
        QTemporaryDir gone;
        QVERIFY(QDir::setCurrent(gone.path()));
        const auto back = qScopeGuard([this] { QDir::setCurrent(workDir.path()); });
        QVERIFY(gone.remove());
        spin("durationSpin")->setValue(1);
        button("startButton")->click();
        QCOMPARE(window->csvFileName(), QString());
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Connected to ttyHV0 = Sim Module"));
        QVERIFY(logText().contains(QLatin1String("WARNING: Could not create the CSV test log: ")));
        QTRY_VERIFY_WITH_TIMEOUT(button("startButton")->isEnabled(), 10000);
        QVERIFY(label("sentLabel")->text().toInt() > 0);
        QCOMPARE(label("receivedLabel")->text(), label("sentLabel")->text());
        QVERIFY(messages.isEmpty());
    }

    void noReplyYetShowsDashes()
    {
        TestStats stats;
        stats.packetsSent = 4;
        stats.packetsLost = 1;
        stats.successRate = 0;
        QVERIFY(QMetaObject::invokeMethod(window.get(), "onStatisticsUpdated", Q_ARG(TestStats, stats)));
        QCOMPARE(label("sentLabel")->text(), QStringLiteral("4"));
        QCOMPARE(label("lostLabel")->text(), QStringLiteral("1 (25.0%)"));
        for (const char *name : {"avgLatencyLabel", "minLatencyLabel", "maxLatencyLabel"})
            QCOMPARE(label(name)->text(), QStringLiteral("- ms"));

        button("clearButton")->click();
        QCOMPARE(label("sentLabel")->text(), QStringLiteral("0"));
        QCOMPARE(label("lostLabel")->text(), QStringLiteral("0 (0.0%)"));
        QCOMPARE(label("successLabel")->text(), QStringLiteral("0.0%"));
        QVERIFY(window->findChild<QTextEdit *>("logView")->toPlainText().contains(QLatin1String("INFO: Statistics cleared")));
    }

    // The view ends as if each line had been appended alone, the oldest 1000 removed whenever
    // it passed 10000, however the lines are batched and whenever the view is brought up to
    // date; each line shows the time it was made and its type's colour.
    void logViewKeepsItsNewestLines_data()
    {
        QTest::addColumn<QList<int>>("batches");
        // Whether the view is let catch up after each batch, or the batches come together.
        QTest::addColumn<bool>("showEach");
        QTest::newRow("one at a time") << QList<int>(10000, 1) << false;
        QTest::newRow("one past the limit") << QList<int>{10001} << false;
        QTest::newRow("one batch of many trims") << QList<int>{23456} << false;
        const QList<int> acrossTrims = {2500, 7000, 501, 1, 999, 12345, 1000, 1, 9000, 2000};
        QTest::newRow("across trims, each shown") << acrossTrims << true;
        QTest::newRow("across trims, together") << acrossTrims << false;
        QTest::newRow("below the limit") << QList<int>{3000, 4000} << true;
    }
    void logViewKeepsItsNewestLines()
    {
        QFETCH(QList<int>, batches);
        QFETCH(bool, showEach);
        QTextEdit *view = window->findChild<QTextEdit *>("logView");
        QTRY_VERIFY(logText().contains(QLatin1String("INFO: Enumerated 1 port(s)")));
        view->clear();
        const qint64 start = QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7, 42)).toMSecsSinceEpoch();
        const char *types[] = {"ERROR", "INFO", "SUCCESS", "TIMEOUT", "WARNING"};
        QStringList expected;
        int n = 0;
        for (int size : batches) {
            QList<LogLine> lines;
            for (int i = 0; i < size; ++i, ++n) {
                LogLine line;
                line.time = start + 7 * n;
                line.type = QString::fromLatin1(types[n % 5]);
                line.msg = QStringLiteral("line %1 <b>&amp;").arg(n);
                lines << line;
                expected << QStringLiteral("[%1] %2: %3")
                                .arg(QDateTime::fromMSecsSinceEpoch(line.time).toString(QStringLiteral("hh:mm:ss.zzz")),
                                     line.type, line.msg);
                if (expected.size() > 10000)
                    expected.remove(0, 1000);
            }
            QVERIFY(QMetaObject::invokeMethod(window.get(), "onLogLines", Q_ARG(QList<LogLine>, lines)));
            if (showEach)
                QTRY_COMPARE(view->document()->lastBlock().text(), expected.last());
        }
        QTRY_COMPARE(view->toPlainText(), expected.join(QLatin1Char('\n')));
        QCOMPARE(view->document()->blockCount(), int(expected.size()));
        const QStringList colours = {"red", "black", "green", "orange", "orange"};
        for (QTextBlock block : {view->document()->firstBlock(), view->document()->lastBlock()}) {
            const int index = block.text().section(QLatin1Char(' '), 3, 3).toInt();
            QCOMPARE(block.begin().fragment().charFormat().foreground().color(), QColor(colours[index % 5]));
        }
    }

    // A module floods the line with packets nobody asked for during a run: every line they
    // cause reaches the CSV log once and in order, the view ends with the newest of them
    // within its limit, and the run ends with its summary.
    void floodDuringRunKeepsEveryLine()
    {
        connectToSim();
        spin("rateSpin")->setValue(50);
        spin("timeoutSpin")->setValue(5000);
        button("startButton")->click();
        const QString csv = window->csvFileName();
        constexpr qint64 count = 30000;
        SimFlood flood(sim->reports(), floodFrame, 1000000, count);
        QTRY_VERIFY_WITH_TIMEOUT(flood.finished(), 60000);
        // The last frame's line comes back every 192 frames; the third from last names a
        // sequence number of its own, so only the flood's true end closes the view like this.
        const QStringList end{floodLine(count - 3), floodLine(count - 2), floodLine(count - 1)};
        const auto viewEnd = [this] {
            const QStringList shown = shownFloodLines();
            return shown.mid(qMax(qsizetype(0), shown.size() - 3));
        };
        QTRY_COMPARE_WITH_TIMEOUT(viewEnd(), end, 60000);
        button("stopButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(button("startButton")->isEnabled(), 20000);

        const QList<QStringList> rows = readCsv(csv);
        const QStringList logged = floodLinesIn(rows);
        for (qsizetype i = 0; i < qMin(logged.size(), qsizetype(count)); ++i)
            QVERIFY2(logged[i] == floodLine(i), qPrintable(QStringLiteral("%1: %2").arg(i).arg(logged[i])));
        QVERIFY2(logged.size() == count, qPrintable(QStringLiteral("%1 of %2 lines logged, then: %3")
                                                        .arg(logged.size())
                                                        .arg(count)
                                                        .arg(rows.last().join(QLatin1Char(',')))));
        QVERIFY(rows.last()[5].startsWith(QLatin1String("Test stopped. Sent: ")));

        QTextDocument *document = window->findChild<QTextEdit *>("logView")->document();
        QVERIFY(document->blockCount() > 9000 && document->blockCount() <= 10000);
        const QStringList shown = shownFloodLines();
        QVERIFY(!shown.isEmpty());
        for (int i = 0; i < shown.size(); ++i)
            QCOMPARE(shown[i], floodLine(count - shown.size() + i));
    }

    // Under a flood that does not end the window stays in hand: while its thread is held up,
    // only a handful of the worker's events wait for it, Stop ends the run, and the lines that
    // reached the CSV log are the flood's first ones in order, with none missing.
    void stopEndsRunUnderFlood()
    {
        connectToSim();
        spin("rateSpin")->setValue(100);
        button("startButton")->click();
        const QString csv = window->csvFileName();
        SimFlood flood(sim->reports(), floodFrame, 1000000);
        QTRY_VERIFY_WITH_TIMEOUT(flood.framesSent() >= 20000, 20000);

        QElapsedTimer held;
        held.start();
        QThread::msleep(1000);
        MetaCallCounter counter;
        window->installEventFilter(&counter);
        QCoreApplication::sendPostedEvents(window.get(), QEvent::MetaCall);
        window->removeEventFilter(&counter);
        // Statistics come every 100 ms whatever the load; log batches wait for the window. The
        // slack covers a few status events and a timer that fires late on a busy machine; a
        // worker that floods the window would post thousands.
        const int bound = int(held.elapsed() / 100) + SurgeTestWorker::MaxBatchesOut + 10;
        QVERIFY2(counter.calls <= bound, qPrintable(QStringLiteral("%1 events waited, at most %2 expected")
                                                        .arg(counter.calls)
                                                        .arg(bound)));

        button("stopButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(button("startButton")->isEnabled(), 20000);
        flood.stop();
        const QList<QStringList> rows = readCsv(csv);
        const QStringList logged = floodLinesIn(rows);
        QVERIFY(logged.size() >= 1000);
        for (int i = 0; i < logged.size(); ++i)
            QVERIFY2(logged[i] == floodLine(i), qPrintable(QStringLiteral("%1: %2").arg(i).arg(logged[i])));
        QVERIFY(rows.last()[5].startsWith(QLatin1String("Test stopped. Sent: ")));
    }

    // The module echoes every ping while it floods the line with reports, and the window's
    // thread is busy for a second, so the worker is holding back its reading when Stop or the
    // window's closing ends the test: the end comes at once with every reply counted, and the
    // CSV log holds the flood's lines in order, then the summary.
    void endUnderFloodCountsEveryReply_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("stop") << false;
        QTest::newRow("close") << true;
    }
    void endUnderFloodCountsEveryReply()
    {
        QFETCH(bool, close);
        connectToSim();
        spin("rateSpin")->setValue(100);
        spin("timeoutSpin")->setValue(5000);
        button("startButton")->click();
        const QString csv = window->csvFileName();
        SimFlood flood(sim->reports(), floodFrame, 1000000);
        QTRY_VERIFY_WITH_TIMEOUT(flood.framesSent() >= 20000 && sim->frameCount(0x00) >= 100, 20000);

        QThread::msleep(1000);
        const qint64 endedAt = QDateTime::currentMSecsSinceEpoch();
        if (close) {
            window->close();
        } else {
            button("stopButton")->click();
            QTRY_VERIFY_WITH_TIMEOUT(button("startButton")->isEnabled(), 30000);
        }
        flood.stop();

        const QList<QStringList> rows = readCsv(csv);
        QVERIFY(!rows.isEmpty());
        // The test's end is when the worker made the summary, whatever the window then still had
        // to show: about a tenth of a second after Stop, against the 10.5 s of the wait's own
        // limit when the reading stalls; the room is for a machine whose every core is busy.
        const QDateTime summaryAt = QDateTime::fromString(
            rows.last()[0], QString::fromLatin1(floodgate::TestLogSecondsFormat) + QStringLiteral(".zzz"));
        QVERIFY2(summaryAt.isValid(), qPrintable(rows.last()[0]));
        const qint64 took = summaryAt.toMSecsSinceEpoch() - endedAt;
        QVERIFY2(took < 3000, qPrintable(QStringLiteral("the end took %1 ms").arg(took)));
        const int pings = sim->frameCount(0x00);
        QVERIFY(pings >= 100);
        QCOMPARE(rows.last()[5], QStringLiteral("Test stopped. Sent: %1, Received: %1, Lost: 0, Success: 100.0%").arg(pings));
        const QStringList logged = floodLinesIn(rows);
        QVERIFY(logged.size() >= 1000);
        for (int i = 0; i < logged.size(); ++i)
            QVERIFY2(logged[i] == floodLine(i), qPrintable(QStringLiteral("%1: %2").arg(i).arg(logged[i])));
        if (close)
            window.reset();
        else
            QCOMPARE(label("lostLabel")->text(), QStringLiteral("0 (0.0%)"));
    }

    // The module echoes every ping at once while it floods the line with reports, and the
    // window's thread is held up past the time-out, so the worker holds back its reading all
    // that time: no ping's time-out runs meanwhile. Held long enough, the module, unable to send,
    // takes no more pings either; the run still goes on and ends with every ping received.
    void heldUpPastTheTimeOutLosesNothing_data()
    {
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<int>("bytesPerSecond");
        QTest::newRow("2 s, 1 MB/s") << 2000 << 1000000;
        QTest::newRow("6 s, 4 MB/s") << 6000 << 4000000;
    }
    void heldUpPastTheTimeOutLosesNothing()
    {
        QFETCH(int, heldMs);
        QFETCH(int, bytesPerSecond);
        connectToSim();
        spin("rateSpin")->setValue(100);
        spin("timeoutSpin")->setValue(1000);
        button("startButton")->click();
        const QString csv = window->csvFileName();
        SimFlood flood(sim->reports(), floodFrame, bytesPerSecond);
        QTRY_VERIFY_WITH_TIMEOUT(flood.framesSent() >= 20000, 20000);

        QThread::msleep(heldMs);
        const int heldUntil = sim->frameCount(0x00);
        QTRY_VERIFY2_WITH_TIMEOUT(sim->frameCount(0x00) >= heldUntil + 100, qPrintable(messages.join(QLatin1Char('\n'))), 20000);
        button("stopButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(button("startButton")->isEnabled(), 30000);
        flood.stop();

        const int pings = sim->frameCount(0x00);
        const QList<QStringList> rows = readCsv(csv);
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.last()[5], QStringLiteral("Test stopped. Sent: %1, Received: %1, Lost: 0, Success: 100.0%").arg(pings));
        QCOMPARE(label("receivedLabel")->text(), QString::number(pings));
        QCOMPARE(label("lostLabel")->text(), QStringLiteral("0 (0.0%)"));
    }

    // Save Log writes the whole view or nothing: a disk that takes only part of it (here a file
    // size limit) leaves the earlier file as it was, names the system's reason and says nothing
    // saved.
    void saveLog()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        window->askSaveFileName = [&] { return path; };
        QAction *save = nullptr;
        for (QAction *action : window->menuBar()->actions().first()->menu()->actions())
            if (action->text() == QLatin1String("&Save Log..."))
                save = action;
        QVERIFY(save);
        QTRY_VERIFY(!window->findChild<QTextEdit *>("logView")->toPlainText().isEmpty());
        save->trigger();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QCOMPARE(QString::fromUtf8(file.readAll()), window->findChild<QTextEdit *>("logView")->toPlainText());
        file.close();
        QVERIFY(messages.isEmpty());
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Log saved to: ") + path);

        QList<LogLine> lines;
        for (int i = 0; i < 2000; ++i)
            lines << LogLine{QDateTime::currentMSecsSinceEpoch(), QStringLiteral("INFO"), QStringLiteral("line %1").arg(i)};
        QVERIFY(QMetaObject::invokeMethod(window.get(), "onLogLines", Q_ARG(QList<LogLine>, lines)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray earlier = QByteArrayLiteral("the earlier log\n");
        QCOMPARE(file.write(earlier), earlier.size());
        file.close();
        window->statusBar()->clearMessage();
        {
            FileSizeLimit limit(4096);
            QVERIFY(limit.isSet());
            save->trigger();
        }
        QCOMPARE(messages, QStringList{QStringLiteral("Save Failed: Could not save log file: ") + qt_error_string(EFBIG)});
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
        file.close();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("log.txt")});
        QCOMPARE(window->statusBar()->currentMessage(), QString());

        messages.clear();
        window->askSaveFileName = [&] { return dir.filePath(QStringLiteral("missing/log.txt")); };
        save->trigger();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().startsWith(QLatin1String("Save Failed: Could not save log file: ")));

        // A name that is a link is saved where the link leads, and the link stays.
        messages.clear();
        QVERIFY(makeLinks(dir.path(), {QStringLiteral("linked/log.txt -> ../log.txt")}));
        window->askSaveFileName = [&] { return dir.filePath(QStringLiteral("linked/log.txt")); };
        save->trigger();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.value(0)));
        QCOMPARE(tree(dir.path()), QStringList({QStringLiteral("linked"), QStringLiteral("linked/log.txt -> ../log.txt"),
                                                QStringLiteral("log.txt")}));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QCOMPARE(QString::fromUtf8(file.readAll()), window->findChild<QTextEdit *>("logView")->toPlainText());
    }

    // A disk that stops taking the CSV test log (here a file size limit), from its header on or
    // after some rows, is said once in the log view with the system's reason; the file keeps
    // whole rows only, and the test runs on to its end.
    void csvLogCutShortIsSaidOnce_data()
    {
        QTest::addColumn<int>("limit");
        QTest::newRow("in the header") << 20;
        QTest::newRow("after some rows") << 512;
    }
    void csvLogCutShortIsSaidOnce()
    {
        QFETCH(int, limit);
        connectToSim();
        spin("rateSpin")->setValue(100);
        spin("durationSpin")->setValue(1);
        FileSizeLimit sizeLimit{rlim_t(limit)};
        QVERIFY(sizeLimit.isSet());
        button("startButton")->click();
        const QString csv = window->csvFileName();
        QVERIFY(!csv.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(button("startButton")->isEnabled(), 10000);
        sizeLimit.restore();

        const QString warning = QStringLiteral("WARNING: The CSV test log can no longer be written: ") + qt_error_string(EFBIG);
        QCOMPARE(logText().count(warning), 1);
        const QString sent = label("sentLabel")->text();
        QVERIFY(sent.toInt() >= 80);
        QVERIFY(logText().contains(QStringLiteral("INFO: Test stopped. Sent: %1, Received: %1, Lost: 0, Success: 100.0%").arg(sent)));
        QVERIFY(logText().endsWith(QLatin1String("INFO: Test completed")));
        QVERIFY(messages.isEmpty());
        QVERIFY(window->statusBar()->currentMessage() != QStringLiteral("Logging to: ") + csv);

        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.size() <= limit);
        QVERIFY(bytes.isEmpty() || bytes.endsWith('\n'));
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes));
        // Every whole row that fitted is kept: none when even the header did not.
        if (limit <= int(qstrlen(floodgate::TestLogHeader)))
            QVERIFY(rows.isEmpty());
        else
            QVERIFY(rows.size() >= 2);
        if (!rows.isEmpty())
            QCOMPARE(rows.first(), Header);
        for (const QStringList &row : rows)
            QVERIFY2(row.size() == 6, qPrintable(row.join('|')));
    }

    void csvRows_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<qint64>("sequence");
        QTest::addColumn<int>("size");
        QTest::addColumn<qint64>("latency");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("reply") << "SUCCESS" << "Packet 7: 3ms" << qint64(7) << 40 << qint64(3)
                               << QStringList{"7", "SUCCESS", "40", "3", "Packet 7: 3ms"};
        QTest::newRow("commas") << "INFO" << "Test stopped. Sent: 1, Received: 1, Lost: 0, Success: 100.0%" << qint64(-1)
                                << -1 << qint64(-1)
                                << QStringList{"", "INFO", "", "", "Test stopped. Sent: 1, Received: 1, Lost: 0, Success: 100.0%"};
        QTest::newRow("quotes and lines") << "WARNING" << "a \"quoted\",\nline" << qint64(0) << 8 << qint64(-1)
                                          << QStringList{"0", "WARNING", "8", "", "a \"quoted\",\nline"};
    }
    void csvRows()
    {
        QFETCH(QString, type);
        QFETCH(QString, msg);
        QFETCH(qint64, sequence);
        QFETCH(int, size);
        QFETCH(qint64, latency);
        QFETCH(QStringList, fields);
        const QDateTime time(QDate(2026, 12, 14), QTime(9, 5, 7, 42));
        floodgate::LogTime clock(QString::fromLatin1(floodgate::TestLogSecondsFormat));
        const LogLine line{time.toMSecsSinceEpoch(), type, msg, sequence, size, latency};
        const QList<QStringList> rows
            = parseCsv(floodgate::testLogRow(clock.text(line.time), line) + QLatin1Char('\n'));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first(), QStringList{"2026-12-14 09:05:07.042"} + fields);
    }

    void sameSecondLeavesTwoFiles()
    {
        QTemporaryDir dir;
        const QDateTime start(QDate(2026, 12, 14), QTime(9, 5, 7));
        QFile first, second, third;
        QVERIFY(floodgate::createTestLog(&first, dir.path(), start));
        QVERIFY(floodgate::createTestLog(&second, dir.path(), start));
        QVERIFY(floodgate::createTestLog(&third, dir.path(), start));
        QCOMPARE(QFileInfo(first.fileName()).fileName(), QStringLiteral("PacketTest_20261214_090507.csv"));
        QCOMPARE(QFileInfo(second.fileName()).fileName(), QStringLiteral("PacketTest_20261214_090507_2.csv"));
        QCOMPARE(QFileInfo(third.fileName()).fileName(), QStringLiteral("PacketTest_20261214_090507_3.csv"));

        QFile blocked;
        QVERIFY(!floodgate::createTestLog(&blocked, dir.filePath(QStringLiteral("missing")), start));
    }

private:
    void connectToSim()
    {
        QComboBox *ports = window->findChild<QComboBox *>("portCombo");
        QTRY_COMPARE(ports->count(), 1);
        QVERIFY(!ports->currentData().toString().isEmpty());
        button("connectButton")->click();
        QTRY_COMPARE(button("connectButton")->text(), QStringLiteral("Disconnect"));
        QVERIFY(!ports->isEnabled());
        QVERIFY(button("startButton")->isEnabled());
    }
    // The duration label holds the whole seconds from the worker's start to the test's end:
    // at least one for these tests, and within what the test's own clock measured around them.
    // Empty when it does, else what it shows.
    QString durationProblem(qint64 measuredMs)
    {
        const QString text = label("durationLabel")->text();
        const int seconds = text.endsWith(QLatin1String(" s")) ? text.chopped(2).toInt() : -1;
        if (seconds >= 1 && seconds <= measuredMs / 1000)
            return QString();
        return text + QStringLiteral(" after %1 ms").arg(measuredMs);
    }
    QString logText() { return window->findChild<QTextEdit *>("logView")->toPlainText(); }
    // The view's lines that flood frames made, without their time stamps, oldest first.
    QStringList shownFloodLines()
    {
        QStringList shown;
        const QTextDocument *document = window->findChild<QTextEdit *>("logView")->document();
        for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next())
            if (isFloodLine(block.text().section(QLatin1String("] "), 1)))
                shown << block.text().section(QLatin1String("] "), 1);
        return shown;
    }
    QComboBox *combo(const char *name) { return window->findChild<QComboBox *>(name); }
    QSpinBox *spin(const char *name) { return window->findChild<QSpinBox *>(name); }
    QPushButton *button(const char *name) { return window->findChild<QPushButton *>(name); }
    QLabel *label(const char *name) { return window->findChild<QLabel *>(name); }

    QTemporaryDir workDir;
    QString previousDir;
    std::unique_ptr<SimModule> sim;
    std::unique_ptr<ModuleDisplay> display;
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<MainWindow> window;
    QStringList messages;
};

QTEST_MAIN(TestFloodgateWindow)
#include "tst_floodgatewindow.moc"
