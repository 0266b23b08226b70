// Drawing full 480x128 screens with the engine. The primitives are measured beside two
// baselines from the same run, std::fill of the same buffer and the engine's own plain fill:
// targets, the engine's fill within 2 std::fills and a screen of mixed primitives within 20.
// A screen covered by one object of every type does far more than a fill can say anything
// about, so it is reported against what a user could notice, one frame at 60 frames a second:
// target, within that frame.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "gfximaging.h"
#include "gfxprimitives.h"
#include "gfxttf.h"
#include "hvgfxobject_button.h"
#include "hvgfxobject_checkbox.h"
#include "hvgfxobject_histogram.h"
#include "hvgfxobject_image.h"
#include "hvgfxobject_numedit.h"
#include "hvgfxobject_progressbar.h"
#include "hvgfxobject_sketch.h"
#include "hvgfxobject_slider.h"
#include "hvgfxobject_ttf.h"

static constexpr uint32_t Width = 480;
static constexpr uint32_t Height = 128;
static constexpr double FillTarget = 2.0;
static constexpr double ScreenTarget = 20.0;
// One frame at 60 frames a second.
static constexpr double FrameBudgetNanos = 16.7e6;
static constexpr double FrameTarget = 1.0;
static constexpr uint16_t Background = 0x8000;

static void stdFill(GfxSurface *s) { std::fill(s->pixels, s->pixels + size_t(s->width) * s->height, Background); }

static void engineFill(GfxSurface *s) { gfxFillRoundRect(s, 0, 0, Width - 1, Height, 0, Background); }

// What a busy screen of buttons, checkboxes, sliders and a label draws.
static void mixedScreen(GfxSurface *s)
{
    engineFill(s);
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

// One object of every type on one screen: the boot logo picture behind, the drawn types tiled
// over the whole 480x128 in three rows, the line of text in the last corner. Each frame
// redraws every object as a touch, a new sample or a state change does (without layout); the
// screen then either takes the buffers as they are, as the designer's scene shows them, or gets
// the 16-bit ones composited onto one 480x128 buffer, as the module's display does (the
// picture's 32-bit pixels and the text's coverage map are blended by the display, not by the
// engine).
class ObjectScreen
{
public:
    ObjectScreen()
    {
        memcpy(image.props.fileUp, GFX_BOOT_LOGO_NAME, sizeof GFX_BOOT_LOGO_NAME);
        image.rebuildBuffer();
        place(&image, 0, 0, [](GfxObjectRecord *r) { gfxImage_SelectState(r); });

        size(button.props, 120, 42);
        button.rebuildBuffer();
        place(&button, 0, 0, [](GfxObjectRecord *r) { gfxButton_Render(r, 0); });

        size(checkbox.props, 120, 42);
        checkbox.rebuildBuffer();
        place(&checkbox, 120, 0, [](GfxObjectRecord *r) { gfxCheckbox_Render(r, 0); });

        size(slider.props, 240, 42);
        slider.props.options |= GFX_SLIDER_VALUE_RIGHT;
        slider.rebuildBuffer();
        place(&slider, 240, 0, [](GfxObjectRecord *r) { gfxSlider_Render(r, 0); });

        size(numEdit.props, 160, 43);
        numEdit.rebuildBuffer();
        place(&numEdit, 0, 42, [](GfxObjectRecord *r) { gfxNumEdit_Render(r, 0); });

        size(progressBar.props, 320, 43);
        progressBar.props.options = GFX_PROGRESSBAR_IS_PERCENT | GFX_PROGRESSBAR_VALUE_RIGHT;
        memcpy(progressBar.props.label, "Fuel", 4);
        progressBar.props.labelLength = 4;
        progressBar.rebuildBuffer();
        progressBar.state.value = 60;
        place(&progressBar, 160, 42, [](GfxObjectRecord *r) { gfxProgressBar_Render(r, 0); });

        size(histogram.props, 240, 43);
        histogram.props.traceCount = 3;
        histogram.props.options |= GFX_HISTOGRAM_SHOW_VALUE;
        histogram.rebuildBuffer();
        for (int i = 0; i < histogram.props.capacity; ++i)
            histogram.makeDemoTraces();
        place(&histogram, 0, 85, [](GfxObjectRecord *r) { gfxHistogram_Render(r, false); });

        sketch.record.bufferWidth = 120;
        sketch.record.bufferHeight = 43;
        place(&sketch, 240, 85, [this](GfxObjectRecord *) { sketch.rebuildBuffer(); });

        place(&text, 360, 85, [](GfxObjectRecord *r) { gfxttf_RenderText(r, 0); });
    }

    void draw(GfxSurface *screen, bool composite)
    {
        if (composite)
            engineFill(screen);
        for (Placed &p : placed) {
            p.render(&p.object->record);
            const GfxObjectRecord &r = p.object->record;
            if (!composite || r.pixelFormat != GFX_PIXFMT_ARGB1555)
                continue;
            const GfxSurface source{static_cast<uint16_t *>(r.buffer), r.bufferWidth, r.bufferHeight};
            gfxCompositeImage(&source, r.bufferWidth, int32_t(r.bufferHeight), screen, p.x, p.y, r.style.opacity);
        }
    }

private:
    struct Placed
    {
        HVGfxObject *object;
        int32_t x, y;
        std::function<void(GfxObjectRecord *)> render;
    };

    template<typename Props>
    static void size(Props &props, uint16_t width, uint16_t height)
    {
        props.width = width;
        props.height = height;
    }

    void place(HVGfxObject *object, int32_t x, int32_t y, std::function<void(GfxObjectRecord *)> render)
    {
        placed.push_back(Placed{object, x, y, std::move(render)});
    }

    HVGfxObject_Image image{nullptr, 1};
    HVGfxObject_Button button{nullptr, 2};
    HVGfxObject_Checkbox checkbox{nullptr, 3};
    HVGfxObject_Slider slider{nullptr, 4};
    HVGfxObject_NumEdit numEdit{nullptr, 5};
    HVGfxObject_ProgressBar progressBar{nullptr, 6};
    HVGfxObject_Histogram histogram{nullptr, 7};
    HVGfxObject_Sketch sketch{nullptr, 8};
    HVGfxObject_TTF text{nullptr, 9};
    std::vector<Placed> placed;
};

// Nanoseconds one call takes, measured over a fixed stretch of time.
static double nanosPerCall(const std::function<void(GfxSurface *)> &draw, GfxSurface *s)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long long rounds = 0;
    while (Clock::now() - start < std::chrono::milliseconds(200)) {
        for (int i = 0; i < 100; ++i)
            draw(s);
        rounds += 100;
        benchmark::DoNotOptimize(s->pixels);
        benchmark::ClobberMemory();
    }
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count()) / double(rounds);
}

// Nanoseconds one drawScreen takes while the benchmark runs it.
static double timeScreens(benchmark::State &state, const std::function<void(GfxSurface *)> &drawScreen,
                          GfxSurface *surface)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        drawScreen(surface);
        benchmark::DoNotOptimize(surface->pixels);
        benchmark::ClobberMemory();
    }
    const double nanos = double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now() - start).count())
                         / double(state.iterations());
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    return nanos;
}

static void runScreen(benchmark::State &state, const std::function<void(GfxSurface *)> &drawScreen, double target)
{
    std::vector<uint16_t> pixels(Width * Height);
    GfxSurface surface{pixels.data(), Width, Height};
    const double stdFillNanos = nanosPerCall(stdFill, &surface);
    const double engineFillNanos = nanosPerCall(engineFill, &surface);
    const double nanos = timeScreens(state, drawScreen, &surface);
    state.counters["x_std_fill"] = nanos / stdFillNanos;
    state.counters["x_engine_fill"] = nanos / engineFillNanos;
    state.counters["target_x_std_fill"] = target;
}

static void runObjectScreen(benchmark::State &state, bool composite)
{
    ObjectScreen screen;
    std::vector<uint16_t> pixels(Width * Height);
    GfxSurface surface{pixels.data(), Width, Height};
    const double nanos = timeScreens(state, [&](GfxSurface *s) { screen.draw(s, composite); }, &surface);
    state.counters["ms_per_screen"] = nanos / 1e6;
    state.counters["x_frame_budget"] = nanos / FrameBudgetNanos;
    state.counters["target_x_frame_budget"] = FrameTarget;
}

static void BM_StdFill(benchmark::State &state) { runScreen(state, stdFill, 1.0); }
static void BM_EngineFill(benchmark::State &state) { runScreen(state, engineFill, FillTarget); }
static void BM_MixedScreen(benchmark::State &state) { runScreen(state, mixedScreen, ScreenTarget); }
static void BM_ObjectScreen(benchmark::State &state) { runObjectScreen(state, false); }
static void BM_ObjectScreenComposited(benchmark::State &state) { runObjectScreen(state, true); }

BENCHMARK(BM_StdFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixedScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectScreenComposited)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // The object classes are Qt objects.
    QCoreApplication app(argc, argv);
    gfxttf_Init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
