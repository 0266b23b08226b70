// Packet log throughput and memory with the table at its 10000-row cap, on the offscreen
// platform with the frame shown and events processed as a busy link would leave room for.
// Baseline: the same logging into a table that is cleared every 1000 rows. Targets: at least
// 10000 packets per second with the table full (x_target >= 1), and resident memory flat once
// the cap is reached (growth_MB near 0 between 20000 and 100000 packets).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <random>

#include "packetlogframe.h"
#include "residentmemory.h"

static constexpr double TargetPacketsPerSecond = 10000.0;

class PacketSource
{
public:
    hvPacket_t next()
    {
        hvPacket_t p;
        static const uint8_t commands[] = { 0x1F, 0x5F, 0x82, 0xC5, 0x00, 0x40 };
        p.command = commands[random() % 6];
        p.data_length = uint8_t(random() % 32);
        for (int i = 0; i < p.data_length; ++i)
            p.data[i] = uint8_t(random());
        p.crc = uint16_t(random());
        return p;
    }

private:
    std::mt19937 random { 5 };
};

static void logOne(PacketLogFrame &frame, PacketSource &source, int count)
{
    hvPacket_t p = source.next();
    frame.logPacket(p.command >= 0x40, &p);
    // Packets arrive one per pass of the event loop on a busy link.
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(count);
}

static void fillToCap(PacketLogFrame &frame, PacketSource &source)
{
    for (int i = 0; i < 2 * PacketLogFrame::MaxRows; ++i)
        logOne(frame, source, i);
}

static void BM_LogSmallTable(benchmark::State &state)
{
    PacketLogFrame frame;
    frame.show();
    PacketSource source;
    int count = 0;
    for (auto _ : state) {
        logOne(frame, source, ++count);
        if (count % 1000 == 0)
            frame.clearLog();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

static void BM_LogFullTable(benchmark::State &state)
{
    PacketLogFrame frame;
    frame.show();
    PacketSource source;
    fillToCap(frame, source);
    int count = 0;
    for (auto _ : state)
        logOne(frame, source, ++count);
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["x_target"] = benchmark::Counter(
        double(state.iterations()) / TargetPacketsPerSecond, benchmark::Counter::kIsRate);
}

static void BM_Log100000(benchmark::State &state)
{
    for (auto _ : state) {
        PacketLogFrame frame;
        frame.show();
        PacketSource source;
        QElapsedTimer timer;
        timer.start();
        double atCap = 0.0;
        for (int i = 1; i <= 100000; ++i) {
            logOne(frame, source, i);
            if (i == 2 * PacketLogFrame::MaxRows)
                atCap = residentBytes() / 1048576.0;
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double atEnd = residentBytes() / 1048576.0;
        state.counters["packets_per_s"] = 100000.0 / seconds;
        state.counters["x_target"] = 100000.0 / seconds / TargetPacketsPerSecond;
        state.counters["rss_at_cap_MB"] = atCap;
        state.counters["rss_end_MB"] = atEnd;
        state.counters["growth_MB"] = atEnd - atCap;
    }
}

BENCHMARK(BM_LogSmallTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LogFullTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Log100000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
