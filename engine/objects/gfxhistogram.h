/* gfxhistogram.h - the Histogram object's engine side: a line chart of up to three traces of
   signed 16-bit samples kept in a ring, newest at the right edge of a plot box, with an
   optional title, grid, axes, scale labels and latest values.

   The record, its HistogramProps and its buffer are trusted: the buffer holds buffer width x
   buffer height ARGB1555 pixels and the title is NUL-terminated within its field. The sample
   ring (type data 1) is read only while its size, head and count agree with the props. */
#ifndef GFXHISTOGRAM_H
#define GFXHISTOGRAM_H

#include "gfxobject.h"

#include <cstdint>

constexpr uint32_t GFX_HISTOGRAM_TITLE_SIZE = 128;
constexpr uint32_t GFX_HISTOGRAM_MAX_TRACES = 3;
constexpr uint16_t GFX_HISTOGRAM_MIN_CAPACITY = 2;
constexpr uint16_t GFX_HISTOGRAM_MAX_CAPACITY = 1024;

enum : uint32_t {
    GFX_HISTOGRAM_DISABLED = 1,
    GFX_HISTOGRAM_NO_BACKGROUND = 2,
    GFX_HISTOGRAM_SHOW_AXES = 4,
    GFX_HISTOGRAM_UTF16 = 8,
    GFX_HISTOGRAM_AUTO_SCALE = 16,
    GFX_HISTOGRAM_SHOW_GRID = 32,
    GFX_HISTOGRAM_SHOW_MINMAX = 64,
    GFX_HISTOGRAM_SHOW_VALUE = 128
};

struct HistogramProps
{
    uint32_t options;
    uint16_t width;
    uint16_t height;
    // Samples per trace in the ring, derived from the width.
    uint16_t capacity;
    uint8_t traceCount;
    int16_t minValue;
    int16_t maxValue;
    uint8_t lineThickness;
    char title[GFX_HISTOGRAM_TITLE_SIZE];
    uint8_t titleLength;
};

struct HistogramState
{
    // Ring slot the next sample goes to, and valid samples per trace.
    uint16_t head;
    uint16_t count;
    int32_t plotLeft;
    int32_t plotTop;
    int32_t plotWidth;
    int32_t plotHeight;
    // i16 elements in the ring: trace count x capacity. Slot s of trace t is s x trace count + t.
    uint32_t ringSize;
};

uint32_t gfxHistogram_Init();
// Draws the chart; with layout set the plot box is computed first.
uint32_t gfxHistogram_Render(GfxObjectRecord *record, bool layout);

#endif
