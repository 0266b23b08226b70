// A full design of 254 objects of mixed types: building its command set, and one drag step
// (the move and an offscreen repaint of the screen), each beside a plain fill of the module's
// screen measured in the same run. Targets: the command set in under 50 ms, a drag step in
// under 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <vector>

#include "commandsetgenerator.h"
#include "gfxprimitives.h"
#include "hvgfxobjects.h"
#include "hvgraphicsscene.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t Width = 480;
constexpr uint32_t Height = 128;

// The types placed in turn until every ID is taken.
const int designTypes[] = { GFX_OBJ_VIDEO, GFX_OBJ_TTF, GFX_OBJ_IMAGE, GFX_OBJ_SKETCH, GFX_OBJ_BUTTON,
    GFX_OBJ_SLIDER, GFX_OBJ_NUMEDIT, GFX_OBJ_CHECKBOX, GFX_OBJ_PROGRESSBAR, GFX_OBJ_HISTOGRAM };

// Nanoseconds one plain fill of the screen takes, measured over a fixed stretch of time.
double plainFillNanos()
{
    std::vector<uint16_t> pixels(Width * Height);
    GfxSurface surface { pixels.data(), Width, Height };
    const auto start = Clock::now();
    long long rounds = 0;
    // Checks the clock once per 100 fills, so reading it adds little to each fill's time. The
    // result is the elapsed time over the fill count: 200.5 ms over 40000 fills gives about 5012
    // ns a fill.
    while (Clock::now() - start < std::chrono::milliseconds(200)) {
        for (int i = 0; i < 100; ++i)
            gfxFillRoundRect(&surface, 0, 0, Width - 1, Height, 0, 0x8000);
        rounds += 100;
        // Keeps the fills from being dropped as dead stores to a buffer that is never read.
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count())
        / double(rounds);
}

void fullDesign(HVGfxObjects &objects)
{
    // Stops when nextFreeId() returns 0. The types cycle through the ten entries of designTypes,
    // so objects 0, 10, 20 and so on are of the first type.
    for (int i = 0; objects.nextFreeId() != 0; ++i) {
        objects.addObject(designTypes[i % std::size(designTypes)]);
        HVGfxObject *object = objects.designList.last();
        // Multiplying and taking the remainder spreads the objects over the screen: object 3 lands
        // at x 111, y 69. z cycles through 0 to 6 and the font size through 10 to 14.
        object->record.x = (i * 37) % 440;
        object->record.y = (i * 23) % 100;
        object->record.z = uint8_t(i % 7);
        object->record.style.fontSize = uint8_t(10 + i % 5);
    }
}

void sendMouse(QGraphicsScene *scene, QEvent::Type type, const QPointF &pos, Qt::MouseButton button)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(pos);
    event.setButton(button);
    // Reports the left button as held on every event, moves included, so the scene sees each move
    // as part of a drag.
    event.setButtons(Qt::LeftButton);
    QCoreApplication::sendEvent(scene, &event);
}

void report(benchmark::State &state, Clock::time_point start, double fillNanos, double targetMs)
{
    // Gives the mean time of one iteration, from start to the end of the loop. x_fill sets it
    // against one plain fill: 8 ms a step against a 5000 ns fill gives 1600.
    const double nanos
        = double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count())
        / double(state.iterations());
    state.counters["ms"] = nanos / 1e6;
    state.counters["target_ms"] = targetMs;
    state.counters["x_fill"] = nanos / fillNanos;
}

void BM_PlainFill(benchmark::State &state)
{
    // Measured before start, so the calibration is not counted in this benchmark's own time.
    const double fillNanos = plainFillNanos();
    std::vector<uint16_t> pixels(Width * Height);
    GfxSurface surface { pixels.data(), Width, Height };
    const auto start = Clock::now();
    for (auto _ : state) {
        gfxFillRoundRect(&surface, 0, 0, Width - 1, Height, 0, 0x8000);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    // Has no target of its own. It only shows the fill's cost per iteration beside the calibrated
    // value.
    report(state, start, fillNanos, 0);
}

void BM_BuildCommandSet(benchmark::State &state)
{
    HVGfxObjects objects(nullptr, nullptr);
    // Builds the design and calibrates the fill before start, so neither counts toward the command
    // set's time.
    fullDesign(objects);
    const double fillNanos = plainFillNanos();
    const CommandSetGenerator generator(&objects);
    const auto start = Clock::now();
    for (auto _ : state) {
        QList<CommandSetEntry> set = generator.buildCommandSet();
        benchmark::DoNotOptimize(set.data());
    }
    report(state, start, fillNanos, 50);
    state.counters["objects"] = double(objects.designList.size());
}

void BM_DragStep(benchmark::State &state)
{
    HVGfxObjects objects(nullptr, nullptr);
    fullDesign(objects);
    const double fillNanos = plainFillNanos();
    HVGraphicsScene *scene = objects.scene;
    const GfxObjectRecord &dragged = objects.designList.first()->record;
    const QPointF grip(dragged.x + 5, dragged.y + 5);
    // Presses once, 5 pixels right of and below the first object's x and y, before the loop. Each
    // iteration then times only a move and a repaint.
    sendMouse(scene, QEvent::GraphicsSceneMousePress, grip, Qt::LeftButton);
    QImage screen(int(Width), int(Height), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        // The offsets cycle through 0 to 49 and 0 to 19, so the grip keeps moving within a small
        // patch. Step 53 moves it by (3, 13).
        sendMouse(scene, QEvent::GraphicsSceneMouseMove, grip + QPointF(step % 50, step % 20), Qt::NoButton);
        ++step;
        QPainter painter(&screen);
        scene->render(&painter, QRectF(0, 0, Width, Height), QRectF(0, 0, Width, Height));
        // Ends painting before the image is used, so the whole render falls within the timed
        // iteration.
        painter.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
    report(state, start, fillNanos, 16);
}

} // namespace

BENCHMARK(BM_PlainFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildCommandSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
