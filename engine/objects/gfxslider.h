/* gfxslider.h - the Slider object's engine side: a horizontal track with a round knob, an
   optional label and an optional value at either end; a press or drag on the track sets the
   value.

   The record, its SliderProps and its buffer are trusted: the buffer holds buffer width x
   buffer height ARGB1555 pixels and the label length stays within the label field. */
#ifndef GFXSLIDER_H
#define GFXSLIDER_H

#include "gfxobject.h"

#include <cstdint>

constexpr uint32_t GFX_SLIDER_LABEL_SIZE = 128;

enum : uint32_t {
    GFX_SLIDER_DISABLED = 1,
    GFX_SLIDER_VALUE_LEFT = 2,
    GFX_SLIDER_VALUE_RIGHT = 4,
    GFX_SLIDER_NO_BACKGROUND = 8,
    GFX_SLIDER_UTF16 = 16,
    GFX_SLIDER_POS_REPORT = 32
};

struct SliderProps
{
    uint32_t options;
    uint16_t width;
    uint16_t height;
    int16_t minValue;
    int16_t maxValue;
    int16_t startValue;
    char label[GFX_SLIDER_LABEL_SIZE];
    uint8_t labelLength;
};

struct SliderState
{
    int16_t value;
    // Layout, recomputed only by a render with the layout flag.
    int32_t trackStart;    // x0
    int32_t trackEnd;      // x1
    int32_t trackLength;   // at least 1
    int32_t trackThickness;
    int32_t gap;
    int32_t labelX;
    int32_t valueX;        // right edge of the value text
};

uint32_t gfxSlider_Init();
// GFX_ERR_GFX_SIZE, with the buffer left as it was, when the layout leaves no room for the track.
uint32_t gfxSlider_Render(GfxObjectRecord *record, uint8_t layout);
uint32_t gfxSlider_Touch(GfxObjectRecord *record, TouchEvent *event);
// Reports a new value to the host; the designer has no host to tell.
void gfxSlider_Report(ObjId_t id, int16_t value);

#endif
