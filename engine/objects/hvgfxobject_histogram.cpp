/*
 * Designer line chart. rebuildBuffer normalises the props, sizes the pixel buffer, keeps or
 * reallocates the int16 sample ring in type data 1 and renders. A clone deep-copies record, props,
 * state, buffer and ring, and points its type part and state at its own members. It then starts a
 * timer whose makeDemoTraces writes one sample per trace at the ring head, advances head and
 * count, and redraws.
 */
#include "hvgfxobject_histogram.h"

#include "hvgfxobjecttable_histogram.h"
#include "hvgraphicsitem.h"
#include "objectbuffer.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kDemoInterval = 1000; // ms between demonstration samples
constexpr double kDemoPeriod = 40.0; // ticks per waveform period

int16_t *ringOf(GfxObjectRecord &record) { return static_cast<int16_t *>(record.typeData1); }

} // namespace

HVGfxObject_Histogram::HVGfxObject_Histogram(QObject *parent, ObjId_t id) : HVGfxObject(parent, id)
{
    attachTypeParts(GFX_OBJ_HISTOGRAM, GFX_PIXFMT_ARGB1555, &props, &state);
    record.touchReporting = GFX_TOUCHREPORT_NONE;
    props.options = GFX_HISTOGRAM_SHOW_AXES | GFX_HISTOGRAM_SHOW_GRID;
    props.width = 240;
    props.height = 120;
    props.traceCount = 1;
    props.minValue = 0;
    props.maxValue = 100;
    props.lineThickness = 1;
    rebuildBuffer();
    record.setUp = 1;
    tableModel = new HVGfxObjectTable_Histogram(this, &record, &props);
}

HVGfxObject_Histogram::~HVGfxObject_Histogram()
{
    if (demoTimer)
        demoTimer->stop();
    delete tableModel;
    tableModel = nullptr;
    gfxFree(record.buffer);
    record.buffer = nullptr;
    gfxFree(record.typeData1);
    record.typeData1 = nullptr;
}

void HVGfxObject_Histogram::rebuildBuffer()
{
    // At least one trace and a thickness of 1 are enforced here, since the ring size and drawing
    // depend on them.
    props.traceCount = uint8_t(std::clamp<int>(props.traceCount, 1, GFX_HISTOGRAM_MAX_TRACES));
    if (props.lineThickness == 0)
        props.lineThickness = 1;
    // One sample per pixel column, within the capacity limits.
    props.capacity = std::clamp(props.width, GFX_HISTOGRAM_MIN_CAPACITY, GFX_HISTOGRAM_MAX_CAPACITY);

    gfxSizeBuffer(&record, props.width, props.height);

    const uint32_t n = uint32_t(props.traceCount) * props.capacity;
    // The ring survives when only the product holds: 2 traces x 200 and 4 x 100 both give 400.
    if (record.typeData1 && state.ringSize == n) {
        // The samples stay; a capacity that shrank while the ring size held keeps the ring's
        // head and count inside it.
        state.head = uint16_t(state.head % props.capacity);
        state.count = std::min(state.count, props.capacity);
    } else {
        gfxFree(record.typeData1);
        record.typeData1 = gfxMalloc(size_t(n) * 2);
        if (record.typeData1)
            memset(record.typeData1, 0, size_t(n) * 2);
        state.ringSize = record.typeData1 ? n : 0;
        state.head = 0;
        state.count = 0;
    }
    gfxHistogram_Render(&record, true);
}

void HVGfxObject_Histogram::makeDemoTraces()
{
    int16_t *ring = ringOf(record);
    const uint32_t traces = props.traceCount, capacity = props.capacity;
    // These guards keep head * traces + t below ringSize.
    if (!ring || capacity == 0 || traces == 0 || state.ringSize < traces * capacity || state.head >= capacity)
        return;
    // Phase in [0, 1): tick 10 gives 0.25.
    const double f = std::fmod(double(demoTicks) / kDemoPeriod, 1.0);
    const int32_t lo = props.minValue, hi = props.maxValue;
    for (uint32_t t = 0; t < traces; ++t) {
        double a;
        if (t == 0)
            a = 0.5 + 0.5 * std::sin(2.0 * M_PI * f);
        else if (t == 1)
            a = f;
        else
            a = f < 0.5 ? 2.0 * f : 2.0 - 2.0 * f;
        // Scales to the range with halves rounded away from zero. Over 0 .. 100 at phase 0.25, the
        // sine gives 100, the sawtooth 25 and the triangle 50.
        const double rounded = std::trunc(a * double(hi - lo) + (hi < lo ? -0.5 : 0.5));
        // The clamp holds the sample inside the range whichever end is larger.
        const int32_t sample = std::clamp(int32_t(rounded) + lo, std::min(lo, hi), std::max(lo, hi));
        // Samples are interleaved: slot head holds one value for each trace.
        ring[state.head * traces + t] = int16_t(sample);
    }
    state.head = uint16_t((state.head + 1) % capacity);
    state.count = uint16_t(std::min<uint32_t>(state.count + 1u, capacity));
    ++demoTicks;
    gfxHistogram_Render(&record, false);
    item->announceGeometryChange();
    item->update();
}

HVGfxObject *HVGfxObject_Histogram::clone()
{
    auto *copy = new HVGfxObject_Histogram(nullptr, record.id);
    // The constructor's buffer and ring are freed before the record is overwritten; their pointers
    // are then replaced by copies of the original's.
    gfxFree(copy->record.buffer);
    gfxFree(copy->record.typeData1);
    copy->record = record;
    copy->props = props;
    copy->state = state;
    copy->record.typePart = &copy->props;
    copy->record.runtimeState = &copy->state;
    copy->record.buffer = gfxCopyBuffer(&record);
    // Cleared first so a missing ring stays null; a failed copy sets ringSize 0, which makes
    // makeDemoTraces return early.
    copy->record.typeData1 = nullptr;
    if (record.typeData1) {
        copy->record.typeData1 = gfxMalloc(size_t(state.ringSize) * 2);
        if (copy->record.typeData1)
            memcpy(copy->record.typeData1, record.typeData1, size_t(state.ringSize) * 2);
        else
            copy->state.ringSize = 0;
    }
    gfxHistogram_Render(&copy->record, false);
    copy->item->setZValue(copy->record.z);
    copy->demoTicks = 0;
    // The timer is a child of the copy, so it goes with it.
    copy->demoTimer = new QTimer(copy);
    connect(copy->demoTimer, &QTimer::timeout, copy, &HVGfxObject_Histogram::makeDemoTraces);
    copy->demoTimer->start(kDemoInterval);
    return copy;
}
