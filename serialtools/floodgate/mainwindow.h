#ifndef FLOODGATE_MAINWINDOW_H
#define FLOODGATE_MAINWINDOW_H

#include <QElapsedTimer>
#include <QMainWindow>
#include <QMessageBox>

#include <functional>

#include "floodgate/logtime.h"
#include "floodgate/surgetestworker.h"

class QComboBox;
class QFile;
class QLabel;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QThread;
class QTimer;

namespace floodgate {

// floodgate's window: port and test controls, live statistics, the coloured log and the CSV
// test log. Drives the worker on its own thread through queued invocations only.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Seams for tests: how message boxes and the save dialog are shown.
    std::function<void(QMessageBox::Icon icon, const QString &title, const QString &text)> showMessage;
    std::function<QString()> askSaveFileName;

    QString csvFileName() const { return csvName; }

public slots:
    void onPortsEnumerated(const QList<portInfo> &ports);

private slots:
    void onRefreshPorts();
    void onConnectClicked();
    void onStartTest();
    void onStopTest();
    void onClearStats();
    void onStatisticsUpdated(const TestStats &stats);
    // A batch of the worker's lines: all go to the log view and the CSV log, then the worker
    // is told it may send the next.
    void onLogLines(const QList<LogLine> &lines);
    void onErrorOccurred(const QString &error);
    void onTestCompleted();
    void onConnectionChanged(bool connected);
    void updateTestDuration();
    void onSaveLog();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    void appendLogLine(const QString &type, const QString &msg);
    void holdLogLines(const QList<LogLine> &lines);
    void showLogLines();
    void setTestUiRunning(bool running);
    void showStatistics(const TestStats &stats);
    // Rows for the CSV log; the first that it cannot take closes it, said in the log view.
    void writeCsvLog(const QList<QByteArray> &rows);
    void closeCsvLog();
    void shutdownWorker();

    QThread *workerThread;
    // Null once the window's closing has ended the thread and, with it, the worker.
    SurgeTestWorker *worker;
    bool connected = false;
    bool testRunning = false;
    TestStats lastStats;
    QTimer *updateTimer = nullptr;
    QFile *csvFile = nullptr;
    QString csvName;
    LogTime csvTime;
    LogTime viewTime;
    // Lines not yet in the log view: the newest of them, as many as the view can hold, and
    // how many there were.
    QList<LogLine> unshownLines;
    qint64 unshownCount = 0;
    QTimer *logViewTimer = nullptr;
    QElapsedTimer logViewShown;

    QComboBox *portCombo = nullptr;
    QPushButton *refreshButton = nullptr;
    QComboBox *baudCombo = nullptr;
    QPushButton *connectButton = nullptr;
    QSpinBox *rateSpin = nullptr;
    QSpinBox *minSizeSpin = nullptr;
    QSpinBox *maxSizeSpin = nullptr;
    QSpinBox *timeoutSpin = nullptr;
    QSpinBox *durationSpin = nullptr;
    QPushButton *startButton = nullptr;
    QPushButton *stopButton = nullptr;
    QPushButton *clearButton = nullptr;
    QLabel *sentLabel = nullptr;
    QLabel *receivedLabel = nullptr;
    QLabel *lostLabel = nullptr;
    QLabel *successLabel = nullptr;
    QLabel *avgLatencyLabel = nullptr;
    QLabel *minLatencyLabel = nullptr;
    QLabel *maxLatencyLabel = nullptr;
    QLabel *durationLabel = nullptr;
    QTextEdit *logView = nullptr;
};

} // namespace floodgate

#endif
