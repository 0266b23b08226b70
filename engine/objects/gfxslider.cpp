/*
 * Draws a horizontal slider and moves its value to follow touches along the track. layOut places
 * the track, the label and the optional value field, and stores them in SliderState. Render
 * recomputes them only when its layout flag is set, then draws the background, texts, track and a
 * round knob placed by the value. Touch maps a touch's x on the stored track to a value, redraws
 * without layout and, if asked, reports the value. A render with the layout flag must therefore
 * come first.
 */
#include "gfxslider.h"

#include "gfxprimitives.h"
#include "objectbuffer.h"
#include "gfxttf.h"
#include "gfxvaluetext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

uint16_t labelLengthOf(const SliderProps *props)
{
    return std::min<uint16_t>(props->labelLength, GFX_SLIDER_LABEL_SIZE);
}

// For a 260 x 60 buffer, the knob size s = 20 and k = 10, the gap is 10, and the track runs
// 20..240 (220 long) and is 8 thick; the ends leave half a knob of room.
void layOut(const GfxObjectRecord *record, const SliderProps *props, SliderState *state)
{
    const StyleBlock &style = record->style;
    const int32_t w = int32_t(record->bufferWidth), h = int32_t(record->bufferHeight);
    const int32_t s = h < w ? h / 3 : w / 3, k = s / 2;
    state->gap = w / 26;
    state->trackStart = state->gap + k;
    state->trackEnd = w - (state->gap + k);
    state->trackLength = w - 2 * (state->gap + k);
    state->trackThickness = h / 7;
    state->labelX = state->gap;
    state->valueX = state->gap;

    uint32_t lw = 0;
    // A label moves the track's start past it, by its width plus a gap, but only when the track is
    // longer than the label.
    if (props->labelLength
        && gfxttf_TextExtent(style.fontSlot, props->label, labelLengthOf(props),
                             (props->options & GFX_SLIDER_UTF16) ? 1 : 0, style.fontSize, &lw, nullptr)
               == GFX_OK
        && int64_t(state->trackLength) > int64_t(lw))
        state->trackStart += int32_t(lw) + state->gap;

    // A left value field puts its right edge after the track's current start and moves the start
    // past it; a right field sits at w - gap and pulls the track's end in by its width, two gaps
    // and half a knob.
    if (props->options & (GFX_SLIDER_VALUE_LEFT | GFX_SLIDER_VALUE_RIGHT)) {
        const int n = gfxValueFieldChars(props->minValue, props->maxValue);
        const char eights[] = "888888";
        uint32_t vw = 0;
        if (gfxttf_TextExtent(style.fontSlot, eights, uint16_t(n), 0, style.fontSize, &vw, nullptr) == GFX_OK) {
            if (props->options & GFX_SLIDER_VALUE_LEFT) {
                state->valueX = state->trackStart + int32_t(vw);
                state->trackStart = state->valueX + state->gap;
            }
            if (props->options & GFX_SLIDER_VALUE_RIGHT) {
                state->valueX = w - state->gap;
                state->trackEnd = w - 2 * state->gap - int32_t(vw) - k;
            }
        }
    }
    // Never below 1, because Touch divides by it.
    state->trackLength = std::max(state->trackEnd - state->trackStart, 1);
}

} // namespace

uint32_t gfxSlider_Init() { return GFX_OK; }

void gfxSlider_Report(ObjId_t, int16_t) {}

uint32_t gfxSlider_Render(GfxObjectRecord *record, uint8_t layout)
{
    const auto *props = static_cast<const SliderProps *>(record->typePart);
    auto *state = static_cast<SliderState *>(record->runtimeState);
    const StyleBlock &style = record->style;
    const int32_t w = int32_t(record->bufferWidth), h = int32_t(record->bufferHeight);
    // The layout is stored before any check, even when nothing can be drawn.
    if (layout)
        layOut(record, props, state);

    uint16_t fill = style.fillA, border = style.borderA, label = style.textA, value = style.textB;
    uint16_t bar = style.controlB, knob = style.controlA;
    if (props->options & GFX_SLIDER_DISABLED) {
        fill = style.fillC, border = style.borderC, label = value = style.textC;
        bar = knob = style.controlC;
    }
    const int32_t x0 = state->trackStart, x1 = state->trackEnd, L = state->trackLength;
    // A track that does not fit the buffer returns GFX_ERR_GFX_SIZE before anything is drawn, even
    // when there is no buffer.
    if (x0 < 0 || x1 <= x0 || x1 > w)
        return GFX_ERR_GFX_SIZE;
    if (!record->buffer || w <= 0 || h <= 0)
        return GFX_OK;

    GfxSurface surface = gfxClearBuffer(record);
    if (!(props->options & GFX_SLIDER_NO_BACKGROUND))
        gfxDrawBackground(&surface, style.cornerRadius, fill, border);
    if (props->labelLength)
        gfxttf_DrawText(style.fontSlot, props->label, labelLengthOf(props),
                        (props->options & GFX_SLIDER_UTF16) ? 1 : 0, style.fontSize,
                        GFXTTF_ALIGN_LEFT | GFXTTF_ALIGN_MIDDLE, label, state->labelX, h / 2, &surface);
    if (props->options & (GFX_SLIDER_VALUE_LEFT | GFX_SLIDER_VALUE_RIGHT)) {
        char text[10];
        const int length = snprintf(text, sizeof(text), "%i", int(state->value));
        gfxttf_DrawText(style.fontSlot, text, uint16_t(length), 0, style.fontSize,
                        GFXTTF_ALIGN_RIGHT | GFXTTF_ALIGN_MIDDLE, value, state->valueX, h / 2, &surface);
    }
    const int32_t t = state->trackThickness;
    // The track is a rounded bar, centred vertically, whose end radius is half its thickness.
    gfxFillRoundRect(&surface, x0, h / 2 - t / 2, L, t, t / 2, gfxRgb565ToArgb1555(bar));

    // A slider whose limits are equal has no span: its knob rests at the track's start.
    const int32_t span = int32_t(props->maxValue) - props->minValue;
    // The division truncates: value 50 of 0..100 on a 170-pixel track puts the knob 85 pixels in,
    // and the result is kept within 0..L.
    const int32_t p = span == 0 ? 0 : std::clamp((int32_t(state->value) - props->minValue) * L / span, 0, L);
    // The knob is a circle one third of the height across, centred at x0 + p and mid-height.
    gfxFillEllipse(&surface, x0 + p - h / 6, h / 2 - h / 6, h / 3, h / 3, gfxRgb565ToArgb1555(knob));
    return GFX_OK;
}

uint32_t gfxSlider_Touch(GfxObjectRecord *record, TouchEvent *event)
{
    const auto *props = static_cast<const SliderProps *>(record->typePart);
    auto *state = static_cast<SliderState *>(record->runtimeState);
    const int32_t x0 = state->trackStart, x1 = state->trackEnd;
    // Presses and moves from x0 to x1 inclusive set the value; releases and touches outside the
    // track do nothing.
    if ((props->options & GFX_SLIDER_DISABLED) || event->type == GFX_TOUCH_RELEASE || event->x < x0
        || event->x > x1)
        return GFX_OK;

    // With a track 70..240 (length 170), x = 155 gives along = 0.5, so 0..100 rounds to 50.
    const float along = float(event->x - x0) / float(std::max(state->trackLength, 1));
    const long value = lroundf(along * float(int32_t(props->maxValue) - props->minValue) + float(props->minValue));
    // Clamped to the int16 range before it is stored.
    state->value = int16_t(std::clamp<long>(value, INT16_MIN, INT16_MAX));
    // Redraws before reporting, so the reported value is the one shown.
    gfxSlider_Render(record, 0);
    if (props->options & GFX_SLIDER_POS_REPORT)
        gfxSlider_Report(record->id, state->value);
    return GFX_OK;
}
