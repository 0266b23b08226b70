// Drawing a full 480x128 screen of mixed primitives and a line of text, beside a plain fill of
// the same buffer measured in the same run. Target: the mixed screen costs no more than 20
// plain fills.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "gfxprimitives.h"
#include "gfxttf.h"

static constexpr uint32_t Width = 480;
static constexpr uint32_t Height = 128;
static constexpr double TargetRatio = 20.0;

static void plainFill(GfxSurface *s) { gfxFillRoundRect(s, 0, 0, Width - 1, Height, 0, 0x8000); }

// What a busy screen of buttons, checkboxes, sliders and a label draws.
static void mixedScreen(GfxSurface *s)
{
    plainFill(s);
    for (int i = 0; i < 4; ++i) {
        const int x = 4 + i * 118;
        gfxFillRoundRect(s, x, 4, 110, 40, 10, 0x9C1F);
        gfxRoundRect(s, x, 4, 110, 40, 10, 2, 0xFFE0);
        gfxMarker(s, x + 20, 24, 18, uint8_t(1 + i), 0xFFFF, 0x801F);
        gfxMarker(s, x + 90, 24, 18, uint8_t(7 + i % 3), 0x83E0, 0x8000);
    }
    gfxFillRoundRect(s, 4, 52, 300, 14, 7, 0x8010);
    gfxFillRoundRect(s, 4, 52, 180, 14, 7, 0x83E0);
    gfxFillEllipse(s, 176, 50, 18, 18, 0xFFFF);
    const GfxPoint trace[6] = {{320, 90}, {350, 60}, {380, 80}, {410, 52}, {440, 70}, {470, 58}};
    gfxPolyline(s, trace, 6, 3, 0xFC00);
    gfxFillTriangle(s, 320, 120, 360, 96, 400, 120, 0x801F);
    gfxEllipse(s, 420, 90, 50, 30, 1, 0xFFFF);
    gfxLine(s, 0, 127, 479, 70, 1, 0xFFFF);
    gfxttf_DrawText(0, "Pump 2: 1450 rpm  OK", 20, 0, 24, 0x11, 0xFFFF, 8, 96, s);
}

// Nanoseconds one plain fill takes, measured over a fixed stretch of time.
static double plainFillNanos(GfxSurface *s)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long long rounds = 0;
    while (Clock::now() - start < std::chrono::milliseconds(200)) {
        for (int i = 0; i < 100; ++i)
            plainFill(s);
        rounds += 100;
        benchmark::DoNotOptimize(s->pixels);
        benchmark::ClobberMemory();
    }
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count()) / double(rounds);
}

static void runScreen(benchmark::State &state, void (*drawScreen)(GfxSurface *))
{
    gfxttf_Init();
    std::vector<uint16_t> pixels(Width * Height);
    GfxSurface surface{pixels.data(), Width, Height};
    const double fillNanos = plainFillNanos(&surface);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        drawScreen(&surface);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    const double nanos = double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now() - start).count())
                         / double(state.iterations());
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["x_fill"] = nanos / fillNanos;
    state.counters["target_x_fill"] = TargetRatio;
}

static void BM_PlainFill(benchmark::State &state) { runScreen(state, plainFill); }
static void BM_MixedScreen(benchmark::State &state) { runScreen(state, mixedScreen); }

BENCHMARK(BM_PlainFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixedScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
