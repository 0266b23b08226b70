/*
 * Draws a Histogram record as a line chart of the samples in its ring. A layout pass sizes the
 * plot box below the title and right of the scale labels and stores it in the state; each render
 * then fixes the value scale, from the props or from every sample when auto-scaling, draws grid,
 * axes and labels against it, and plots each trace oldest to newest with the newest at the plot's
 * right edge. The ring is read through a checked view that holds no samples when its stored sizes
 * disagree, leaving only frame and labels.
 */
#include "gfxhistogram.h"

#include "gfxprimitives.h"
#include "gfxttf.h"
#include "objectbuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kAlignRightTop = GFXTTF_ALIGN_RIGHT | GFXTTF_ALIGN_TOP;
// Right-aligned with the baseline at y: bit 32 is not an alignment the text drawing tests.
constexpr uint32_t kAlignRightBaseline = GFXTTF_ALIGN_RIGHT | 32;
constexpr uint32_t kAlignLeftTop = GFXTTF_ALIGN_LEFT | GFXTTF_ALIGN_TOP;
constexpr int32_t kGridSpacing = 10;

// Read-only view of the interleaved ring: head is the next slot to write and count the filled
// slots, so the oldest is count slots back; capacity 8, head 3 and count 5 give 6, and the samples
// run 6, 7, 0, 1, 2.
struct Ring
{
    const int16_t *samples = nullptr;
    int32_t traces = 0;
    int32_t capacity = 0;
    int32_t head = 0;
    int32_t count = 0;

    int32_t oldest() const { return (head + capacity - count) % capacity; }
    int16_t at(int32_t slot, int32_t trace) const { return samples[slot * traces + trace]; }
};

// Clamps the trace count to 1..3, the number of trace colours, so a count of 0 still plots one
// trace.
int32_t traceCountOf(const HistogramProps *props)
{
    return std::clamp<int32_t>(props->traceCount, 1, GFX_HISTOGRAM_MAX_TRACES);
}

// The samples that can be read: none unless the ring holds every slot the props and the state
// point at.
Ring ringOf(const GfxObjectRecord *record, const HistogramProps *props, const HistogramState *state)
{
    // An unusable ring keeps samples null and count 0, and render reads samples only when count is
    // above 0.
    Ring ring;
    ring.traces = traceCountOf(props);
    ring.capacity = props->capacity;
    const bool usable = record->typeData1 && ring.capacity >= 1 && state->head < ring.capacity
                        && state->count <= ring.capacity
                        && state->ringSize >= uint32_t(ring.traces) * uint32_t(ring.capacity);
    if (usable) {
        ring.samples = static_cast<const int16_t *>(record->typeData1);
        ring.head = state->head;
        ring.count = state->count;
    }
    return ring;
}

uint16_t titleLengthOf(const HistogramProps *props)
{
    return uint16_t(std::min<uint32_t>(props->titleLength, GFX_HISTOGRAM_TITLE_SIZE - 1));
}

int printNumber(char (&text)[12], int32_t value) { return snprintf(text, sizeof text, "%i", int(value)); }

void layout(GfxObjectRecord *record, const HistogramProps *props, HistogramState *state)
{
    const StyleBlock &style = record->style;
    int32_t top = 2, left = 2;
    uint32_t width = 0, height = 0;
    if (props->titleLength
        && gfxttf_TextExtent(style.fontSlot, props->title, titleLengthOf(props),
                             (props->options & GFX_HISTOGRAM_UTF16) ? 1 : 0, style.fontSize, &width, &height)
               == GFX_OK)
        top = int32_t(height) + 4;
    // Reserves a left margin as wide as a run of '8's as long as the longer printed limit: limits
    // -100 and 1000 both print 4 characters, so "8888" is measured.
    if (props->options & GFX_HISTOGRAM_SHOW_MINMAX) {
        char low[12], high[12];
        const int n = std::max(printNumber(low, props->minValue), printNumber(high, props->maxValue));
        const char eights[] = "888888888888";
        if (gfxttf_TextExtent(style.fontSlot, eights, uint16_t(n), 0, style.fontSize, &width, &height) == GFX_OK)
            left = int32_t(width) + 4;
    }
    state->plotLeft = left;
    state->plotTop = top;
    // The plot box keeps 2 pixels clear on the right and bottom and never drops below 1 by 1, even
    // when title and labels fill the object.
    state->plotWidth = std::max(1, int32_t(props->width) - left - 2);
    state->plotHeight = std::max(1, int32_t(props->height) - top - 2);
}

void drawNumber(GfxSurface *surface, const StyleBlock &style, int32_t value, uint32_t align, uint16_t colour,
                int32_t x, int32_t y)
{
    char text[12];
    const int length = printNumber(text, value);
    gfxttf_DrawText(style.fontSlot, text, uint16_t(length), 0, style.fontSize, align, colour, x, y, surface);
}

// Grid step: 1, 2 or 5 times a power of ten, about a fifth of the range.
int32_t gridStep(int32_t lo, int32_t hi, int32_t range)
{
    // A span of 4 or less steps by 1. Otherwise p grows to the largest power of ten not above a
    // fifth of the range: range 1000 gives q 200, p 100, m 2, step 200; range 300 gives q 60, p
    // 10, step 50.
    if (hi - lo <= 4)
        return 1;
    const int32_t q = range / 5;
    int32_t p = 1;
    while (p <= q / 10)
        p *= 10;
    const int32_t m = q / p;
    return m >= 5 ? 5 * p : m >= 2 ? 2 * p : p;
}

} // namespace

uint32_t gfxHistogram_Init() { return GFX_OK; }

uint32_t gfxHistogram_Render(GfxObjectRecord *record, bool layoutFirst)
{
    const auto *props = static_cast<const HistogramProps *>(record->typePart);
    auto *state = static_cast<HistogramState *>(record->runtimeState);
    const StyleBlock &style = record->style;
    if (layoutFirst)
        layout(record, props, state);
    const int32_t w = int32_t(record->bufferWidth), h = int32_t(record->bufferHeight);
    if (!record->buffer || w <= 0 || h <= 0)
        return GFX_OK;

    const bool disabled = props->options & GFX_HISTOGRAM_DISABLED;
    const uint16_t fill = disabled ? style.fillC : style.fillA;
    const uint16_t frame = disabled ? style.borderC : style.borderA;
    const uint16_t label = disabled ? style.textC : style.textA;
    const uint16_t axis = gfxRgb565ToArgb1555(disabled ? style.borderC : style.borderB);
    const uint16_t grid = gfxRgb565ToArgb1555(style.borderC);
    const uint16_t traceColours[GFX_HISTOGRAM_MAX_TRACES] = {style.controlA, style.controlB, style.controlC};

    GfxSurface surface = gfxClearBuffer(record);
    if (!(props->options & GFX_HISTOGRAM_NO_BACKGROUND))
        gfxDrawBackground(&surface, style.cornerRadius, fill, frame);
    if (props->titleLength)
        gfxttf_DrawText(style.fontSlot, props->title, titleLengthOf(props),
                        (props->options & GFX_HISTOGRAM_UTF16) ? 1 : 0, style.fontSize, kAlignLeftTop, label, 2,
                        2, &surface);

    const Ring ring = ringOf(record, props, state);
    int32_t lo = props->minValue, hi = props->maxValue;
    // Auto-scaling fits the samples of every trace; a flat signal makes lo equal hi, and the range
    // then falls back to 1 so the divisions stay defined.
    if ((props->options & GFX_HISTOGRAM_AUTO_SCALE) && ring.count > 0) {
        lo = hi = ring.at(ring.oldest(), 0);
        for (int32_t i = 0; i < ring.count; ++i) {
            for (int32_t t = 0; t < ring.traces; ++t) {
                const int32_t v = ring.at((ring.oldest() + i) % ring.capacity, t);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    }
    const int32_t range = hi - lo > 0 ? hi - lo : 1;
    const int32_t left = state->plotLeft, top = state->plotTop;
    const int32_t plotWidth = state->plotWidth, plotHeight = state->plotHeight;
    const int32_t right = left + plotWidth, bottom = top + plotHeight;

    if (props->options & GFX_HISTOGRAM_SHOW_GRID) {
        // Vertical grid lines fall every 10 pixels counting back from the right edge, so they line
        // up with the newest sample rather than the left edge.
        for (int32_t x = right; x >= left; x -= kGridSpacing)
            gfxLine(&surface, x, top, x, bottom, 1, grid);
        // Kept in 32 bits: a scale topping out at the largest sample still ends the walk.
        const int32_t step = gridStep(lo, hi, range);
        // first is the smallest multiple of step at or above lo, since % truncates toward zero: lo
        // -130 with step 50 gives -100; lo 130 gives 100, raised to 150.
        int32_t first = lo - lo % step;
        if (first < lo)
            first += step;
        for (int32_t v = first; v <= hi; v += step) {
            const int32_t y = bottom - ((v - lo) * plotHeight) / range;
            if (y >= 0)
                gfxHSpan(&surface, left, uint32_t(y), right, grid);
        }
    }
    if (props->options & GFX_HISTOGRAM_SHOW_AXES) {
        // z is the height of value 0 above the bottom, clamped into the box: lo -50, hi 150 and a
        // 100-pixel plot give z 25.
        const int32_t z = std::clamp((-lo * plotHeight) / range, 0, plotHeight);
        gfxLine(&surface, left, top, left, bottom, 1, axis);
        gfxLine(&surface, left, bottom - z, right, bottom - z, 1, axis);
    }
    if (props->options & GFX_HISTOGRAM_SHOW_MINMAX) {
        drawNumber(&surface, style, hi, kAlignRightTop, label, left - 2, top);
        drawNumber(&surface, style, lo, kAlignRightBaseline, label, left - 2, bottom);
    }

    if (ring.count > 0) {
        auto *points = static_cast<GfxPoint *>(gfxMalloc(size_t(ring.count) * sizeof(GfxPoint)));
        // Samples are spaced plotWidth over capacity - 1 steps back from the right edge, so a full
        // ring reaches the left edge: capacity 5 and width 100 put the oldest at right - 100. A
        // failed allocation skips every trace.
        const int32_t spacing = std::max(1, ring.capacity - 1);
        for (int32_t t = 0; points && t < ring.traces; ++t) {
            for (int32_t i = 0; i < ring.count; ++i) {
                const int32_t v = ring.at((ring.oldest() + i) % ring.capacity, t);
                points[i].x = right - ((ring.count - 1 - i) * plotWidth) / spacing;
                points[i].y = bottom - std::clamp(((v - lo) * plotHeight) / range, 0, plotHeight);
            }
            const uint16_t colour = gfxRgb565ToArgb1555(traceColours[t]);
            if (ring.count == 1)
                gfxSetPixel(&surface, uint32_t(points[0].x), uint32_t(points[0].y), colour);
            else
                gfxPolyline(&surface, points, ring.count, props->lineThickness, colour);
        }
        gfxFree(points);

        if (props->options & GFX_HISTOGRAM_SHOW_VALUE) {
            // The newest sample sits one slot behind head; each trace's latest value is printed at
            // the top right, one text row per trace.
            const int32_t newest = (ring.head + ring.capacity - 1) % ring.capacity;
            for (int32_t t = 0; t < ring.traces; ++t)
                drawNumber(&surface, style, ring.at(newest, t), kAlignRightTop,
                           disabled ? style.textC : traceColours[t], w - 2, 2 + t * (style.fontSize + 2));
        }
    }
    return GFX_OK;
}
