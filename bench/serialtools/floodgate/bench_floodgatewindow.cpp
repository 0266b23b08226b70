// floodgate's window under a flood of reports: the simulated module sends 5-byte 0x80 reports
// at 1 MB/s through the pseudo-terminal for a few seconds while a test pings it at 100 per
// second, then Stop is clicked. Printed: the longest stall of the GUI thread (how late a 10 ms
// timer fired), the time from Stop to the test's end, the growth of resident memory and the
// flood's achieved rate (a window that falls behind holds the line back), beside the same run
// without the flood; a three times longer flood shows whether memory grows with time.
// Targets: under 1 MB/s the longest stall stays within a few hundred milliseconds
// (x_stall_target <= 1), Stop ends the test within a second (x_stop_target <= 1), and memory
// grows by a bounded amount, not with the run's length.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "floodgate/mainwindow.h"
#include "serialportenumerator.h"
#include "simflood.h"
#include "simmodule.h"
#include "residentmemory.h"

static constexpr int PingsPerSecond = 100;
static constexpr int StallTickMs = 10;
// How long the flood goes on after Stop at most: a window that cannot stop under it is then
// left to catch up in quiet, and the bench says so.
static constexpr int FloodAfterStopLimitMs = 5000;
// How long the bench waits for a Stop to end the test before it gives up on it.
static constexpr int StopLimitMs = 600000;
static constexpr double TargetStallMs = 300.0;
static constexpr double TargetStopMs = 1000.0;

// Runs the event loop until done() holds or limitMs have passed; false on the limit.
static bool waitFor(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() >= limitMs)
            loop.quit();
    });
    check.start(5);
    if (!done())
        loop.exec();
    return done();
}

// Stops a flood at a deadline kept on its own thread, since the GUI thread may be stalled then.
class FloodDeadline
{
public:
    FloodDeadline(SimFlood *flood, int afterMs)
        : watcher([this, flood, afterMs] {
            std::unique_lock<std::mutex> hold(lock);
            if (!wake.wait_for(hold, std::chrono::milliseconds(afterMs), [this] { return ended; })) {
                flood->stop();
                cut = true;
            }
        })
    {
    }
    ~FloodDeadline() { end(); }
    // True when the deadline stopped the flood.
    bool end()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            ended = true;
        }
        wake.notify_all();
        if (watcher.joinable())
            watcher.join();
        return cut;
    }

private:
    std::mutex lock;
    std::condition_variable wake;
    bool ended = false;
    bool cut = false;
    std::thread watcher;
};

// How late a 10 ms timer on the GUI thread fires at worst, and the highest resident size seen.
class StallProbe : public QObject
{
public:
    StallProbe()
    {
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, this, [this] {
            longestMs = qMax(longestMs, double(clock.nsecsElapsed()) / 1e6 - StallTickMs);
            clock.start();
            peakBytes = qMax(peakBytes, residentBytes());
        });
        clock.start();
        timer.start(StallTickMs);
    }
    double longestMs = 0;
    double peakBytes = 0;

private:
    QTimer timer;
    QElapsedTimer clock;
};

static void BM_WindowUnderReports(benchmark::State &state)
{
    const qint64 floodRate = state.range(0);
    const int runSeconds = int(state.range(1));
    for (auto _ : state) {
        SimModule sim;
        QTemporaryDir root, work;
        QDir(root.path()).mkdir(QStringLiteral("dev"));
        QFile::link(sim.devicePath(), root.filePath(QStringLiteral("dev/ttyHV0")));
        SerialPortEnumerator::setRootPath(root.path());
        const QString previousDir = QDir::currentPath();
        QDir::setCurrent(work.path());

        auto window = std::make_unique<floodgate::MainWindow>();
        window->showMessage = [](QMessageBox::Icon, const QString &, const QString &) {};
        window->show();
        auto button = [&](const char *name) { return window->findChild<QPushButton *>(name); };
        if (!waitFor([&] { return !window->findChild<QComboBox *>("portCombo")->currentData().toString().isEmpty(); }, 5000))
            state.SkipWithError("no port listed");
        button("connectButton")->click();
        if (!waitFor([&] { return button("startButton")->isEnabled(); }, 5000))
            state.SkipWithError("could not connect");
        window->findChild<QSpinBox *>("rateSpin")->setValue(PingsPerSecond);
        button("startButton")->click();
        waitFor([] { return false; }, 300);

        const double startBytes = residentBytes();
        StallProbe probe;
        std::unique_ptr<SimFlood> flood;
        if (floodRate > 0)
            flood = std::make_unique<SimFlood>(
                sim.reports(), [](qint64) { return SimModule::frame(0x80, QByteArray(1, '\0')); }, floodRate);
        QElapsedTimer run;
        run.start();
        std::unique_ptr<FloodDeadline> deadline;
        if (flood)
            deadline = std::make_unique<FloodDeadline>(flood.get(), runSeconds * 1000 + FloodAfterStopLimitMs);
        waitFor([] { return false; }, runSeconds * 1000);
        const double stopLateMs = double(run.elapsed() - runSeconds * 1000);
        // The rate achieved up to Stop: a window that falls behind holds the line back.
        const double floodRateSeen = flood ? double(flood->bytesSent()) * 1000.0 / double(run.elapsed()) : 0.0;

        QElapsedTimer stopping;
        stopping.start();
        button("stopButton")->click();
        const bool ended = waitFor([&] { return button("startButton")->isEnabled(); }, StopLimitMs);
        const double stopMs = double(stopping.elapsed());
        const bool cut = deadline && deadline->end();
        if (flood)
            flood->stop();
        if (!ended)
            state.SkipWithError("Stop did not end the test");

        int reportRows = 0;
        QFile csv(window->csvFileName());
        if (csv.open(QIODevice::ReadOnly | QIODevice::Text))
            for (const QByteArray &line : csv.readAll().split('\n'))
                reportRows += line.endsWith("Device report: 0x80");
        const double reportsSent = flood ? double(flood->framesSent()) : 0.0;
        state.counters["flood_cut_at_limit"] = cut;
        state.counters["flood_bytes_per_s"] = floodRateSeen;
        state.counters["reports_sent"] = reportsSent;
        state.counters["report_rows_in_csv"] = reportRows;
        state.counters["longest_stall_ms"] = probe.longestMs;
        state.counters["stop_late_ms"] = stopLateMs;
        state.counters["stop_to_end_ms"] = stopMs;
        state.counters["rss_growth_MB"] = (probe.peakBytes - startBytes) / 1e6;
        state.counters["x_stall_target"] = probe.longestMs / TargetStallMs;
        state.counters["x_stop_target"] = stopMs / TargetStopMs;

        window.reset();
        QDir::setCurrent(previousDir);
        SerialPortEnumerator::setRootPath(QString());
    }
}
// A longer flood beside the short one shows whether memory grows with the run's length.
BENCHMARK(BM_WindowUnderReports)
    ->ArgNames({"flood_bytes_per_s", "seconds"})
    ->Args({0, 4})
    ->Args({1000000, 4})
    ->Args({1000000, 12})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
