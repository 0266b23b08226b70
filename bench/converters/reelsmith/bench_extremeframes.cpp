// Fitting frames of extreme shape, 1 x 65000 and 65000 x 1 pixels (a few KB of JPEG each, in
// colour and in grey, which decode to different formats), in every Resize/Align mode onto the
// default 244x68 frame: decode and fit, beside the same work on an ordinary 320x240 frame in the
// same mode. Target: the twenty extreme cases take under 5 s together and the process's peak
// memory grows by under 600 MB (peak_growth_mb, measured from before the first extreme frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include "reelsmith/framegeometry.h"

using namespace reelsmith;

static constexpr int Width = 244;
static constexpr int Height = 68;

static QByteArray jpeg(int w, int h, bool grey = false)
{
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, qRgb((x + y) & 0xFF, (x * 3) & 0xFF, (y * 7) & 0xFF));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    (grey ? picture.convertToFormat(QImage::Format_Grayscale8) : picture).save(&buffer, "JPEG", 98);
    return bytes;
}

// The process's peak resident memory so far, in kB.
static long long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Seconds per ordinary frame by mode, from the runs before the extreme ones.
static std::map<int, double> ordinarySeconds;
static long long peakBeforeExtreme = -1;

static double fitSeconds(const QByteArray &file, ResizeMode mode, bool *made)
{
    const auto start = std::chrono::steady_clock::now();
    const QImage frame = fitFrame(QImage::fromData(file, "JPEG"), Width, Height, mode);
    *made = !frame.isNull();
    benchmark::DoNotOptimize(frame.constBits());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

static void BM_OrdinaryFrame(benchmark::State &state)
{
    const auto mode = ResizeMode(state.range(0));
    const QByteArray file = jpeg(320, 240);
    double seconds = 0;
    bool made = true;
    for (auto _ : state)
        seconds += fitSeconds(file, mode, &made);
    ordinarySeconds[int(mode)] = seconds / double(state.iterations());
}

static void BM_ExtremeFrame(benchmark::State &state)
{
    const auto mode = ResizeMode(state.range(0));
    const bool tall = state.range(1) != 0;
    const bool grey = state.range(2) != 0;
    const QByteArray file = tall ? jpeg(1, 65000, grey) : jpeg(65000, 1, grey);
    if (peakBeforeExtreme < 0)
        peakBeforeExtreme = peakKilobytes();
    double seconds = 0;
    bool made = true;
    for (auto _ : state)
        seconds += fitSeconds(file, mode, &made);
    if (!made)
        state.SkipWithError("the frame was not made");
    if (ordinarySeconds.count(int(mode)))
        state.counters["ratio_to_ordinary"] = seconds / double(state.iterations()) / ordinarySeconds[int(mode)];
    state.counters["peak_growth_mb"] = double(peakKilobytes() - peakBeforeExtreme) / 1024.0;
}

// Modes in the order of the window's choices; 1 x 65000 is "tall"; then colour or grey.
BENCHMARK(BM_OrdinaryFrame)->DenseRange(FitBoth, CenterNoResize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtremeFrame)
    ->ArgsProduct({ { FitBoth, FitHorizontally, FitVertically, StretchToFit, CenterNoResize }, { 1, 0 }, { 0, 1 } })
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
