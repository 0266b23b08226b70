/* gfxprogressbar.h - the Progress bar object's engine side: a horizontal bar filled in
   proportion to a value between a minimum and a maximum, with an optional label at the left
   and an optional value text at the left or right of the bar.

   The record, its ProgressBarProps and its buffer are trusted: the buffer holds buffer width x
   buffer height ARGB1555 pixels and the label is NUL-terminated within its field. */
#ifndef GFXPROGRESSBAR_H
#define GFXPROGRESSBAR_H

#include "gfxobject.h"

#include <cstdint>

constexpr uint32_t GFX_PROGRESSBAR_LABEL_SIZE = 32;

enum : uint32_t {
    GFX_PROGRESSBAR_DISABLED = 1,
    GFX_PROGRESSBAR_NO_BACKGROUND = 2,
    GFX_PROGRESSBAR_IS_PERCENT = 4,
    GFX_PROGRESSBAR_VALUE_LEFT = 8,
    GFX_PROGRESSBAR_VALUE_RIGHT = 16,
    GFX_PROGRESSBAR_UTF16 = 32
};

struct ProgressBarProps
{
    uint32_t options;
    uint16_t width;
    uint16_t height;
    int16_t startValue;
    int16_t minValue;
    int16_t maxValue;
    char label[GFX_PROGRESSBAR_LABEL_SIZE];
    uint8_t labelLength;
};

struct ProgressBarState
{
    int16_t value;
    // Left edge of the label; 0 means no label is drawn.
    int32_t labelX;
    // Right edge of the value text.
    int32_t valueX;
    int32_t barStart;
    int32_t barLength;
    int32_t barEnd;
    int32_t barHeight;
};

uint32_t gfxProgressBar_Init();
// Draws the bar; with layout set the label, value field and bar positions are computed first.
uint32_t gfxProgressBar_Render(GfxObjectRecord *record, uint8_t layout);

#endif
