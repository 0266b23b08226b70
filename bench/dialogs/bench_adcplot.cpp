// An hour of the ADC monitor at its fastest period: both channels every 50 ms, 40 points a
// second, each point followed by its replot and the event loop's paint, every point kept. The
// points are simulated (their times are given, not waited for), so the hour runs in seconds.
// Baseline: the first minute of the same run. Targets: a point with its replot well under a
// millisecond (x_ms_target < 1), the last minute at most twice the first
// (last_over_first <= 2), and under 100 bytes per kept point (x_bytes_target < 1).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <qcustomplot.h>

#include "adcplot.h"
#include "gpiopackets.h"
#include "residentmemory.h"

static constexpr int PeriodMs = 50;
static constexpr int PointsPerMinute = 60 * 1000 / PeriodMs * 2;
static constexpr int Minutes = 60;
static constexpr double TargetMsPerPoint = 1.0;
static constexpr double TargetBytesPerPoint = 100.0;

// One point of the simulated hour: cycle n asks ADC0 then ADC1; each reply lands a little
// after its request with a slowly moving voltage.
static void addPoint(QCustomPlot &plot, int index)
{
    const int cycle = index / 2;
    AdcReading reading;
    reading.channel = uint8_t(index % 2);
    reading.averageVolts = 1.6 + 1.2 * std::sin(cycle / 400.0 + reading.channel);
    addAdcPoint(&plot, reading, qint64(cycle) * PeriodMs + 2 + reading.channel, true, PeriodMs);
    QCoreApplication::processEvents();
}

static void BM_AdcHour(benchmark::State &state)
{
    for (auto _ : state) {
        QCustomPlot plot;
        plot.resize(900, 420);
        setupAdcPlot(&plot);
        resetAdcGraphs(&plot);
        plot.show();
        QCoreApplication::processEvents();

        QElapsedTimer timer;
        double firstMinuteNs = 0;
        double lastMinuteNs = 0;
        double bytesAfterFirstMinute = 0;
        int index = 0;
        for (int minute = 0; minute < Minutes; ++minute) {
            timer.start();
            for (int i = 0; i < PointsPerMinute; ++i)
                addPoint(plot, index++);
            const double ns = double(timer.nsecsElapsed());
            if (minute == 0) {
                firstMinuteNs = ns;
                bytesAfterFirstMinute = residentBytes();
            }
            if (minute == Minutes - 1)
                lastMinuteNs = ns;
        }
        const double keptAfterFirstMinute = double(index - PointsPerMinute);
        const double bytesPerPoint = (residentBytes() - bytesAfterFirstMinute) / keptAfterFirstMinute;
        const double firstUs = firstMinuteNs / PointsPerMinute / 1000.0;
        const double lastUs = lastMinuteNs / PointsPerMinute / 1000.0;
        if (plot.graph(0)->dataCount() + plot.graph(1)->dataCount() != index)
            state.SkipWithError("points were not kept");
        state.counters["points"] = index;
        state.counters["first_minute_us_per_point"] = firstUs;
        state.counters["last_minute_us_per_point"] = lastUs;
        state.counters["last_over_first"] = lastUs / firstUs;
        state.counters["x_ms_target"] = std::max(firstUs, lastUs) / 1000.0 / TargetMsPerPoint;
        state.counters["bytes_per_point"] = bytesPerPoint;
        state.counters["x_bytes_target"] = bytesPerPoint / TargetBytesPerPoint;
    }
}

BENCHMARK(BM_AdcHour)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
