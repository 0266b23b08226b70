/*
 * Builds floodgate's window and drives a SurgeTestWorker living on its own thread. Buttons become
 * queued invocations by method name, and the worker's signals come back as statistics, connection
 * state, test completion and batches of log lines. Each batch goes straight to the CSV test log
 * opened when a test starts. It is held in unshownLines and written into the read-only view at
 * most every LogViewRefreshMs, then acknowledged with logLinesTaken so the worker may send the
 * next. shutdownWorker, run from closeEvent and the destructor, ends the worker's thread and
 * closes the CSV log. After that worker is null, and handlers that invoke it return early.
 */
#include "floodgate/mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "floodgate/testlog.h"
#include "replacementfile.h"

namespace floodgate {

namespace {

// Once one more line would exceed MaxLogLines, the oldest LogLinesTrimmed lines go at once: at
// 10001 lines the view falls to 9001 and then climbs again.
constexpr int MaxLogLines = 10000;
constexpr int LogLinesTrimmed = 1000;
// The log view is brought up to date at most this often under a stream of the worker's lines.
constexpr int LogViewRefreshMs = 200;

const char BoldStyle[] = "QLabel { font-weight: bold; }";

// Any type not listed, INFO included, shows black; the name is handed to QColor.
const char *lineColour(const QString &type)
{
    if (type == QLatin1String("SUCCESS"))
        return "green";
    if (type == QLatin1String("ERROR"))
        return "red";
    if (type == QLatin1String("TIMEOUT") || type == QLatin1String("WARNING"))
        return "orange";
    return "black";
}

// The default style is plain bold; callers pass a whole style sheet to add a colour.
QLabel *valueLabel(const QString &text, const char *style = BoldStyle)
{
    QLabel *label = new QLabel(text);
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , csvTime(QString::fromLatin1(TestLogSecondsFormat))
    , viewTime(QStringLiteral("hh:mm:ss"))
{
    // By default any icon other than Critical is shown as a warning box.
    showMessage = [this](QMessageBox::Icon icon, const QString &title, const QString &text) {
        if (icon == QMessageBox::Critical)
            QMessageBox::critical(this, title, text);
        else
            QMessageBox::warning(this, title, text);
    };
    // An empty name from this dialog means the user cancelled, which onSaveLog checks.
    askSaveFileName = [this] {
        return QFileDialog::getSaveFileName(this, tr("Save Log File"), QString(), tr("Text Files (*.txt);;All Files (*)"));
    };

    setWindowTitle(QStringLiteral("Halvane Packet Surge Testing Tool"));
    resize(900, 700);
    // These types cross threads through queued signals and named Q_ARG invocations, which need
    // them registered under these names.
    qRegisterMetaType<portInfo>("portInfo");
    qRegisterMetaType<QList<portInfo>>("QList<portInfo>");
    qRegisterMetaType<TestStats>("TestStats");
    qRegisterMetaType<TestConfig>("TestConfig");
    qRegisterMetaType<LogLine>("LogLine");
    qRegisterMetaType<QList<LogLine>>("QList<LogLine>");

    workerThread = new QThread(this);
    // The worker gets no parent, since an object with a parent cannot be moved to another thread;
    // the finished connection below frees it.
    worker = new SurgeTestWorker;
    worker->moveToThread(workerThread);
    // The worker is deleted on its own thread once that thread's loop has ended.
    connect(workerThread, &QThread::finished, worker, &QObject::deleteLater);

    // Must run before the connects below, which use the buttons it creates.
    buildUi();

    connect(refreshButton, &QPushButton::clicked, this, &MainWindow::onRefreshPorts);
    connect(connectButton, &QPushButton::clicked, this, &MainWindow::onConnectClicked);
    connect(startButton, &QPushButton::clicked, this, &MainWindow::onStartTest);
    connect(stopButton, &QPushButton::clicked, this, &MainWindow::onStopTest);
    connect(clearButton, &QPushButton::clicked, this, &MainWindow::onClearStats);
    connect(worker, &SurgeTestWorker::statisticsUpdated, this, &MainWindow::onStatisticsUpdated);
    connect(worker, &SurgeTestWorker::logLines, this, &MainWindow::onLogLines);
    connect(worker, &SurgeTestWorker::errorOccurred, this, &MainWindow::onErrorOccurred);
    connect(worker, &SurgeTestWorker::testCompleted, this, &MainWindow::onTestCompleted);
    connect(worker, &SurgeTestWorker::connectionChanged, this, &MainWindow::onConnectionChanged);
    // Explicitly queued; the other worker signals are queued too, because the worker lives on
    // another thread.
    connect(worker, &SurgeTestWorker::portsEnumerated, this, &MainWindow::onPortsEnumerated, Qt::QueuedConnection);

    workerThread->start();

    // Each item's data holds the rate as an int, which onConnectClicked sends.
    for (int rate : {1200, 1800, 2400, 4800, 9600, 19200, 38400, 115200})
        baudCombo->addItem(QString::number(rate), rate);
    baudCombo->setCurrentText(QStringLiteral("115200"));

    updateTimer = new QTimer(this);
    connect(updateTimer, &QTimer::timeout, this, &MainWindow::updateTestDuration);
    logViewTimer = new QTimer(this);
    // Single-shot and armed only while inactive, so one showLogLines covers every batch that
    // arrives during the wait.
    logViewTimer->setSingleShot(true);
    connect(logViewTimer, &QTimer::timeout, this, &MainWindow::showLogLines);
    statusBar()->showMessage(tr("Ready"));
    // The first scan is posted to the event loop 100 ms after construction rather than run inside
    // the constructor.
    QTimer::singleShot(100, this, &MainWindow::onRefreshPorts);
}

MainWindow::~MainWindow()
{
    shutdownWorker();
}

void MainWindow::buildUi()
{
    QWidget *central = new QWidget(this);
    QVBoxLayout *layout = new QVBoxLayout(central);

    QGroupBox *connection = new QGroupBox(tr("Connection"));
    QHBoxLayout *row = new QHBoxLayout(connection);
    portCombo = new QComboBox;
    portCombo->setObjectName(QStringLiteral("portCombo"));
    portCombo->setMinimumWidth(200);
    refreshButton = new QPushButton(tr("Refresh"));
    refreshButton->setObjectName(QStringLiteral("refreshButton"));
    baudCombo = new QComboBox;
    baudCombo->setObjectName(QStringLiteral("baudCombo"));
    baudCombo->setMinimumWidth(100);
    connectButton = new QPushButton(tr("Connect"));
    connectButton->setObjectName(QStringLiteral("connectButton"));
    connectButton->setMinimumWidth(100);
    row->addWidget(new QLabel(tr("Port:")));
    row->addWidget(portCombo);
    row->addWidget(refreshButton);
    row->addSpacing(20);
    row->addWidget(new QLabel(tr("Baud Rate:")));
    row->addWidget(baudCombo);
    row->addSpacing(20);
    row->addWidget(connectButton);
    row->addStretch();
    layout->addWidget(connection);

    QGroupBox *configuration = new QGroupBox(tr("Test Configuration"));
    QGridLayout *grid = new QGridLayout(configuration);
    auto spin = [](const char *name, int min, int max, int value, const QString &suffix) {
        QSpinBox *box = new QSpinBox;
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(min, max);
        box->setValue(value);
        box->setSuffix(suffix);
        return box;
    };
    rateSpin = spin("rateSpin", 1, 1000, 10, QString());
    // Sizes stop at 124 bytes; min above max is refused in onStartTest, and the worker clamps them
    // again.
    minSizeSpin = spin("minSizeSpin", 0, 124, 1, tr(" bytes"));
    maxSizeSpin = spin("maxSizeSpin", 0, 124, 124, tr(" bytes"));
    timeoutSpin = spin("timeoutSpin", 50, 5000, 500, tr(" ms"));
    // Zero means no limit: the worker arms its duration timer only for a positive value.
    durationSpin = spin("durationSpin", 0, 3600, 0, tr(" sec (0=unlimited)"));
    stopButton = new QPushButton(tr("Stop Test"));
    stopButton->setObjectName(QStringLiteral("stopButton"));
    stopButton->setEnabled(false);
    startButton = new QPushButton(tr("Start Test"));
    startButton->setObjectName(QStringLiteral("startButton"));
    startButton->setEnabled(false);
    clearButton = new QPushButton(tr("Clear Stats"));
    clearButton->setObjectName(QStringLiteral("clearButton"));
    grid->addWidget(new QLabel(tr("Packets/Second:")), 0, 0);
    grid->addWidget(rateSpin, 0, 1);
    grid->addWidget(new QLabel(tr("Min Data Size:")), 0, 2);
    grid->addWidget(minSizeSpin, 0, 3);
    grid->addWidget(new QLabel(tr("Max Data Size:")), 0, 4);
    grid->addWidget(maxSizeSpin, 0, 5);
    grid->addWidget(stopButton, 0, 6);
    grid->addWidget(new QLabel(tr("Timeout:")), 1, 0);
    grid->addWidget(timeoutSpin, 1, 1);
    grid->addWidget(new QLabel(tr("Duration:")), 1, 2);
    grid->addWidget(durationSpin, 1, 3, 1, 2);
    grid->addWidget(startButton, 1, 5);
    grid->addWidget(clearButton, 1, 6);
    layout->addWidget(configuration);

    QGroupBox *statistics = new QGroupBox(tr("Statistics"));
    QGridLayout *values = new QGridLayout(statistics);
    sentLabel = valueLabel(QStringLiteral("0"));
    receivedLabel = valueLabel(QStringLiteral("0"), "QLabel { font-weight: bold; color: green; }");
    lostLabel = valueLabel(QStringLiteral("0 (0.0%)"), "QLabel { font-weight: bold; color: red; }");
    successLabel = valueLabel(QStringLiteral("0.0%"));
    avgLatencyLabel = valueLabel(QStringLiteral("0 ms"));
    minLatencyLabel = valueLabel(QStringLiteral("- ms"));
    maxLatencyLabel = valueLabel(QStringLiteral("- ms"));
    durationLabel = valueLabel(QStringLiteral("0 s"));
    const QList<QPair<QString, QLabel *>> cells = {
        {tr("Packets Sent:"), sentLabel},       {tr("Packets Received:"), receivedLabel},
        {tr("Packets Lost:"), lostLabel},       {tr("Success Rate:"), successLabel},
        {tr("Avg Latency:"), avgLatencyLabel}, {tr("Min Latency:"), minLatencyLabel},
        {tr("Max Latency:"), maxLatencyLabel}, {tr("Test Duration:"), durationLabel},
    };
    // Must follow the order of cells: names[i] names the value label in cells[i].
    const QStringList names = {"sentLabel",       "receivedLabel",   "lostLabel",       "successLabel",
                               "avgLatencyLabel", "minLatencyLabel", "maxLatencyLabel", "durationLabel"};
    for (int i = 0; i < cells.size(); ++i) {
        cells[i].second->setObjectName(names[i]);
        // Four pairs per row, two columns each: i = 5 goes to row 1, caption in column 2, value in
        // column 3.
        values->addWidget(new QLabel(cells[i].first), i / 4, (i % 4) * 2);
        values->addWidget(cells[i].second, i / 4, (i % 4) * 2 + 1);
    }
    layout->addWidget(statistics);

    logView = new QTextEdit;
    logView->setObjectName(QStringLiteral("logView"));
    logView->setReadOnly(true);
    // An undo history would keep every line ever shown, trimmed or not.
    logView->setUndoRedoEnabled(false);
    logView->setMaximumHeight(250);
    logView->setPlaceholderText(tr("Log messages will appear here..."));
    layout->addWidget(logView);

    setCentralWidget(central);

    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Save Log..."), this, &MainWindow::onSaveLog);
    file->addSeparator();
    // Closing runs closeEvent, which shuts the worker down.
    file->addAction(tr("E&xit"), this, &QWidget::close);
}

void MainWindow::onRefreshPorts()
{
    if (!worker)
        return;
    qDebug() << "onRefreshPorts: Requesting port list from worker...";
    statusBar()->showMessage(tr("Scanning for ports..."));
    // Invoked by name so it runs on the worker's thread; the result returns through
    // portsEnumerated.
    QMetaObject::invokeMethod(worker, "refreshPorts", Qt::QueuedConnection);
}

void MainWindow::onPortsEnumerated(const QList<portInfo> &ports)
{
    qDebug() << "onPortsEnumerated: received" << ports.size() << "port(s)";
    portCombo->clear();
    for (const portInfo &info : ports) {
        // The device path stands in when a port has no name; the item's data is always the path.
        portCombo->addItem(info.name.isEmpty() ? info.devicePath : info.name, info.devicePath);
        qDebug() << "  port" << info.devicePath << info.name;
    }
    if (ports.isEmpty()) {
        // The placeholder's empty data makes onConnectClicked refuse with a message instead of
        // connecting.
        portCombo->addItem(tr("(No ports detected)"), QString());
        statusBar()->showMessage(tr("No serial ports found"), 3000);
        appendLogLine(QStringLiteral("WARNING"), tr("No serial ports detected"));
        return;
    }
    statusBar()->showMessage(tr("Found %1 port(s)").arg(ports.size()), 3000);
    appendLogLine(QStringLiteral("INFO"), tr("Enumerated %1 port(s)").arg(ports.size()));
}

void MainWindow::onConnectClicked()
{
    if (!worker)
        return;
    if (connected) {
        // The button's text and the locked controls change only when connectionChanged comes back.
        QMetaObject::invokeMethod(worker, "disconnectPort", Qt::QueuedConnection);
        return;
    }
    const QString path = portCombo->currentData().toString();
    const int rate = baudCombo->currentData().toInt();
    // Also catches the placeholder entry shown when no ports were found.
    if (path.isEmpty()) {
        showMessage(QMessageBox::Warning, tr("No Port Selected"), tr("Please select a serial port from the list."));
        return;
    }
    QMetaObject::invokeMethod(worker, "connectToPort", Qt::QueuedConnection, Q_ARG(QString, path), Q_ARG(int, rate));
}

void MainWindow::onConnectionChanged(bool isConnected)
{
    // Start needs a connection and no running test; port, rate and refresh stay locked while
    // connected.
    connected = isConnected;
    connectButton->setText(isConnected ? tr("Disconnect") : tr("Connect"));
    connectButton->setStyleSheet(isConnected ? QStringLiteral("QPushButton { background-color: #90EE90; }") : QString());
    portCombo->setEnabled(!isConnected);
    baudCombo->setEnabled(!isConnected);
    refreshButton->setEnabled(!isConnected);
    startButton->setEnabled(isConnected && !testRunning);
    statusBar()->showMessage(isConnected ? tr("Connected to ") + portCombo->currentText() : tr("Disconnected"));
}

void MainWindow::onStartTest()
{
    if (!worker)
        return;
    // Checked here so the user is told; the worker would clamp silently instead.
    if (minSizeSpin->value() > maxSizeSpin->value()) {
        showMessage(QMessageBox::Warning, tr("Invalid Configuration"), tr("Min data size cannot be greater than max data size."));
        return;
    }
    TestConfig config;
    config.packetsPerSecond = rateSpin->value();
    config.minDataSize = minSizeSpin->value();
    config.maxDataSize = maxSizeSpin->value();
    config.timeoutMs = timeoutSpin->value();
    config.durationSec = durationSpin->value();

    // A CSV log left from an earlier test is closed, and a new one is created for each test.
    closeCsvLog();
    csvFile = new QFile;
    // If creation fails, the test still runs without a CSV log and the reason goes to the log
    // view.
    if (createTestLog(csvFile, QDir::currentPath(), QDateTime::currentDateTime())) {
        csvName = csvFile->fileName();
        statusBar()->showMessage(tr("Logging to: ") + csvName);
        // The header is written first, through the same path as the rows, so a failing write
        // closes the log.
        writeCsvLog({QByteArray(TestLogHeader)});
    } else {
        appendLogLine(QStringLiteral("WARNING"), tr("Could not create the CSV test log: %1").arg(csvFile->errorString()));
        delete csvFile;
        csvFile = nullptr;
        csvName.clear();
    }

    // The config crosses threads as a queued argument, hence its registration in the constructor.
    QMetaObject::invokeMethod(worker, "startTest", Qt::QueuedConnection, Q_ARG(TestConfig, config));
    setTestUiRunning(true);
    appendLogLine(QStringLiteral("INFO"), tr("Test started: %1 pps, %2-%3 bytes, %4ms timeout")
                                              .arg(config.packetsPerSecond)
                                              .arg(config.minDataSize)
                                              .arg(config.maxDataSize)
                                              .arg(config.timeoutMs));
    // Refreshes the duration label once a second while the test runs.
    updateTimer->start(1000);
}

void MainWindow::setTestUiRunning(bool running)
{
    testRunning = running;
    startButton->setEnabled(!running && connected);
    stopButton->setEnabled(running);
    // Connect is disabled during a test, so the port cannot be dropped from the window meanwhile.
    connectButton->setEnabled(!running);
    for (QSpinBox *box : {rateSpin, minSizeSpin, maxSizeSpin, timeoutSpin, durationSpin})
        box->setEnabled(!running);
}

void MainWindow::onStopTest()
{
    if (!worker)
        return;
    // The controls stay in running state until testCompleted arrives, after the worker has waited
    // for final replies.
    QMetaObject::invokeMethod(worker, "stopTest", Qt::QueuedConnection);
    updateTimer->stop();
}

// The timer's last tick may come just short of a whole second, or not at all for a short
// test, so the label is brought up to the test's end here.
void MainWindow::onTestCompleted()
{
    setTestUiRunning(false);
    appendLogLine(QStringLiteral("INFO"), tr("Test completed"));
    updateTimer->stop();
    updateTestDuration();
    closeCsvLog();
}

void MainWindow::writeCsvLog(const QList<QByteArray> &rows)
{
    QString error;
    // With no CSV log open, rows are dropped without a message.
    if (!csvFile || appendTestLogRows(csvFile, rows, &error))
        return;
    closeCsvLog();
    // Clears the "Logging to" message only if it is still showing, so a newer status message
    // stays.
    if (statusBar()->currentMessage() == tr("Logging to: ") + csvName)
        statusBar()->clearMessage();
    appendLogLine(QStringLiteral("WARNING"), tr("The CSV test log can no longer be written: %1").arg(error));
}

void MainWindow::closeCsvLog()
{
    // Callable with no file open; it then only leaves csvFile null.
    if (csvFile)
        csvFile->close();
    delete csvFile;
    csvFile = nullptr;
}

void MainWindow::onStatisticsUpdated(const TestStats &stats)
{
    // Kept so the duration timer can read the test's startTime.
    lastStats = stats;
    showStatistics(stats);
}

void MainWindow::showStatistics(const TestStats &stats)
{
    sentLabel->setText(QString::number(stats.packetsSent));
    receivedLabel->setText(QString::number(stats.packetsReceived));
    // The share is of packets sent: 3 lost of 40 sent shows "3 (7.5%)"; with nothing sent it shows
    // 0.0.
    const double lostShare = stats.packetsSent ? double(stats.packetsLost) / double(stats.packetsSent) * 100.0 : 0.0;
    lostLabel->setText(QStringLiteral("%1 (%2%)").arg(stats.packetsLost).arg(lostShare, 0, 'f', 1));
    successLabel->setText(QStringLiteral("%1%").arg(stats.successRate, 0, 'f', 1));
    // Latencies mean nothing before the first reply, so dashes are shown until then.
    if (stats.packetsReceived > 0) {
        avgLatencyLabel->setText(QStringLiteral("%1 ms").arg(stats.avgLatency));
        minLatencyLabel->setText(QStringLiteral("%1 ms").arg(stats.minLatency));
        maxLatencyLabel->setText(QStringLiteral("%1 ms").arg(stats.maxLatency));
    } else {
        for (QLabel *label : {avgLatencyLabel, minLatencyLabel, maxLatencyLabel})
            label->setText(QStringLiteral("- ms"));
    }
}

void MainWindow::updateTestDuration()
{
    // Until statistics with a positive startTime arrive, the label keeps its last text; 65400 ms
    // after the start it shows 65 s.
    if (lastStats.startTime > 0)
        durationLabel->setText(QStringLiteral("%1 s").arg((QDateTime::currentMSecsSinceEpoch() - lastStats.startTime) / 1000));
}

void MainWindow::onClearStats()
{
    lastStats = TestStats();
    showStatistics(lastStats);
    // Lines still waiting for the view are dropped with the rest, so they never appear.
    unshownLines.clear();
    unshownCount = 0;
    logView->clear();
    appendLogLine(QStringLiteral("INFO"), tr("Statistics cleared"));
}

// The CSV log takes each batch at once; the view is brought up to date a few times a second at
// most, since laying out its lines costs far more than writing them.
void MainWindow::onLogLines(const QList<LogLine> &lines)
{
    holdLogLines(lines);
    if (!logViewTimer->isActive()) {
        // If the view was last updated 50 ms ago, the timer waits 150 ms. If it was never updated,
        // or 200 ms or more ago, the batch shows at once.
        const qint64 wait = LogViewRefreshMs - (logViewShown.isValid() ? logViewShown.elapsed() : LogViewRefreshMs);
        if (wait > 0)
            logViewTimer->start(int(wait));
        else
            showLogLines();
    }
    if (csvFile) {
        QList<QByteArray> rows;
        rows.reserve(lines.size());
        for (const LogLine &line : lines)
            rows << testLogRow(csvTime.text(line.time), line).toUtf8();
        writeCsvLog(rows);
    }
    // Sent even without a CSV log; the worker waits for this before sending its next batch.
    if (worker)
        QMetaObject::invokeMethod(worker, "logLinesTaken", Qt::QueuedConnection);
}

void MainWindow::onErrorOccurred(const QString &error)
{
    appendLogLine(QStringLiteral("ERROR"), error);
    showMessage(QMessageBox::Critical, tr("Error"), error);
}

// The window's own lines are few and show at once, after every line that came before them.
void MainWindow::appendLogLine(const QString &type, const QString &msg)
{
    LogLine line;
    line.time = QDateTime::currentMSecsSinceEpoch();
    line.type = type;
    line.msg = msg;
    // Held first so that any worker lines still waiting are written ahead of this one.
    holdLogLines({line});
    showLogLines();
}

void MainWindow::holdLogLines(const QList<LogLine> &lines)
{
    unshownLines += lines;
    // Counts every line, including those dropped from unshownLines, so showLogLines can work out
    // the trim as if all had arrived.
    unshownCount += lines.size();
    // Older ones could not be in the view once it is brought up to date.
    if (unshownLines.size() > MaxLogLines)
        unshownLines.remove(0, unshownLines.size() - MaxLogLines);
}

// The view ends as if the lines had come one at a time, each followed by the trim, but only
// the lines that would still be there are ever laid out.
void MainWindow::showLogLines()
{
    logViewTimer->stop();
    logViewShown.start();
    if (unshownCount == 0)
        return;
    QTextDocument *document = logView->document();
    // An empty document still has one block, so it counts as zero lines.
    const qint64 before = document->isEmpty() ? 0 : document->blockCount();
    const qint64 total = before + unshownCount;
    // For example, 9500 lines shown and 1200 new make total 10700: kept = 9001 + 699 = 9700, as a
    // trim to 9001 at the 10001st line followed by 699 more lines gives.
    const qint64 kept = total <= MaxLogLines
                            ? total
                            : MaxLogLines + 1 - LogLinesTrimmed + (total - MaxLogLines - 1) % LogLinesTrimmed;
    // In that example 1000 old lines are dropped and all 1200 new ones are laid out.
    const qint64 dropped = total - kept;
    // Never more than unshownLines holds, since kept is at most MaxLogLines.
    const qint64 shownNew = qMin(kept, unshownCount);

    QTextCursor cursor(document);
    // Removal and insertions form a single edit of the document.
    cursor.beginEditBlock();
    if (dropped >= before) {
        // A cleared document is laid out a piece at a time, not all at once.
        document->clear();
    } else {
        // Selects from the start across dropped block boundaries, that is, the oldest lines with
        // their line breaks, and removes them.
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, int(dropped));
        cursor.removeSelectedText();
        cursor.movePosition(QTextCursor::End);
    }
    // Into an empty document the first line goes into its existing block; otherwise each line
    // opens a new block after the last.
    bool first = document->isEmpty();
    for (qsizetype i = unshownLines.size() - shownNew; i < unshownLines.size(); ++i) {
        const LogLine &line = unshownLines[i];
        if (!first)
            cursor.insertBlock();
        first = false;
        QTextCharFormat format;
        format.setForeground(QColor(QLatin1String(lineColour(line.type))));
        // Inserted as text: a reply's bytes or a port name never become markup.
        cursor.insertText(QLatin1Char('[') + viewTime.text(line.time) + QLatin1String("] ") + line.type
                              + QLatin1String(": ") + line.msg,
                          format);
    }
    cursor.endEditBlock();
    unshownLines.clear();
    unshownCount = 0;
    // Keeps the newest line in sight after every update.
    logView->verticalScrollBar()->setValue(logView->verticalScrollBar()->maximum());
}

void MainWindow::onSaveLog()
{
    const QString name = askSaveFileName();
    if (name.isEmpty())
        return;
    // Writes the held lines into the view first, so the file has every line received.
    showLogLines();
    const QByteArray text = logView->toPlainText().toUtf8();
    ReplacementFile file(name);
    // Success needs a successful open, a write of every byte and a successful commit; any failure
    // shows the file's error.
    if (file.open(QIODevice::WriteOnly | QIODevice::Text) && file.write(text) == text.size() && file.commit()) {
        statusBar()->showMessage(tr("Log saved to: ") + name, 3000);
        return;
    }
    showMessage(QMessageBox::Warning, tr("Save Failed"), tr("Could not save log file: ") + file.errorString());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The destructor calls shutdownWorker again; the isRunning check makes that second call return
    // at once.
    shutdownWorker();
    event->accept();
}

// Stops a running test before the thread goes, then waits for the thread without a limit:
// the stop itself is bounded by the test's time-out, and any write the worker is in by the
// port's stall limit. The worker's last messages are taken in before the CSV log closes, so
// the file ends with the test's summary.
void MainWindow::shutdownWorker()
{
    if (!workerThread->isRunning())
        return;
    QMetaObject::invokeMethod(worker, "cleanup", Qt::QueuedConnection);
    workerThread->quit();
    // Once this returns, the finished signal has deleted the worker.
    workerThread->wait();
    // The thread's end deleted the worker; a window kept open may still be clicked or timed.
    worker = nullptr;
    // Runs after worker is nulled, so an onLogLines delivered here skips its acknowledgement and
    // onTestCompleted only updates the window.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    updateTimer->stop();
    // onTestCompleted may already have closed the log; the call then only keeps csvFile null.
    closeCsvLog();
}

} // namespace floodgate
