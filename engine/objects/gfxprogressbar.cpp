/*
 * Draws a progress bar into its buffer. layout places the optional label, the value field and the
 * bar, and stores them in ProgressBarState. Render recomputes that layout only when asked to, then
 * draws the background, label, value text and bar. The bar is drawn in a scratch surface and
 * composited twice: first the empty background at full length, then the fill clipped to its share.
 * Only value changes are expected between renders that do the layout.
 */
#include "gfxprogressbar.h"

#include "gfximaging.h"
#include "gfxprimitives.h"
#include "gfxttf.h"
#include "gfxvaluetext.h"
#include "objectbuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The value field's width is measured on the first n of these eights.
const char kEights[] = "8888888";

// Leaves room for a terminator: at most 31 characters of the 32-byte field are drawn.
uint16_t labelLengthOf(const ProgressBarProps *props)
{
    return uint16_t(std::min<uint32_t>(props->labelLength, GFX_PROGRESSBAR_LABEL_SIZE - 1));
}

// For a 200 x 40 buffer, m = 10, the bar spans 10..190 and is 20 high. A 50-pixel label moves the
// bar's start to 70, and a 30-pixel value field on the right sets valueX to 190 and moves the
// bar's end to 150, leaving a length of 80.
void layout(GfxObjectRecord *record, const ProgressBarProps *props, ProgressBarState *state)
{
    const StyleBlock &style = record->style;
    const int32_t w = int32_t(record->bufferWidth), h = int32_t(record->bufferHeight);
    const int32_t m = w / 20;
    int32_t x0 = m, x1 = w - m;
    state->barHeight = h / 2;
    uint32_t width = 0, height = 0;
    if (props->labelLength
        && gfxttf_TextExtent(style.fontSlot, props->label, labelLengthOf(props),
                             (props->options & GFX_PROGRESSBAR_UTF16) ? 1 : 0, style.fontSize, &width, &height)
               == GFX_OK) {
        state->labelX = x0;
        x0 += int32_t(width) + m;
    }
    if (props->options & (GFX_PROGRESSBAR_VALUE_LEFT | GFX_PROGRESSBAR_VALUE_RIGHT)) {
        // One extra character is measured for the percent sign.
        const int32_t n = gfxValueFieldChars(props->minValue, props->maxValue)
                          + ((props->options & GFX_PROGRESSBAR_IS_PERCENT) ? 1 : 0);
        if (gfxttf_TextExtent(style.fontSlot, kEights, uint16_t(n), 0, style.fontSize, &width, &height) == GFX_OK) {
            const int32_t vw = int32_t(width);
            // With both flags the field is made room for on both sides and drawn at the right.
            if (props->options & GFX_PROGRESSBAR_VALUE_LEFT) {
                state->valueX = x0 + vw;
                x0 = state->valueX + m;
            }
            if (props->options & GFX_PROGRESSBAR_VALUE_RIGHT) {
                state->valueX = x1;
                x1 = x1 - m - vw;
            }
        }
    }
    state->barStart = x0;
    state->barEnd = x1;
    state->barLength = x1 - x0;
}

// The filled part of a bar of length L: the value's share of min .. max, rounded half away
// from zero in single precision and kept inside the bar.
int32_t filledLength(int32_t value, int32_t lo, int32_t hi, int32_t length)
{
    if (hi == lo)
        return 0;
    // E.g. value 30 of 0..100 on an 80-pixel bar gives 0.3 x 80 = 24 filled pixels.
    const float share = float(value - lo) / float(hi - lo) * float(length);
    // A value outside the limits gives a share below 0 or above the length, which is clamped to
    // the bar.
    return int32_t(std::clamp(std::lround(share), 0L, long(std::max(length, 0))));
}

} // namespace

uint32_t gfxProgressBar_Init() { return GFX_OK; }

uint32_t gfxProgressBar_Render(GfxObjectRecord *record, uint8_t layoutFirst)
{
    const auto *props = static_cast<const ProgressBarProps *>(record->typePart);
    auto *state = static_cast<ProgressBarState *>(record->runtimeState);
    const StyleBlock &style = record->style;
    // The layout is stored even when there is no buffer to draw into.
    if (layoutFirst)
        layout(record, props, state);
    const int32_t w = int32_t(record->bufferWidth), h = int32_t(record->bufferHeight);
    if (!record->buffer || w <= 0 || h <= 0)
        return GFX_OK;

    const bool disabled = props->options & GFX_PROGRESSBAR_DISABLED;
    const uint16_t fill = disabled ? style.fillC : style.fillA;
    const uint16_t border = disabled ? style.borderC : style.borderA;
    const uint16_t label = disabled ? style.textC : style.textA;
    const uint16_t valueColour = disabled ? style.textC : style.textB;
    const uint16_t bar = gfxRgb565ToArgb1555(disabled ? style.controlC : style.controlA);
    const uint16_t barBackground = gfxRgb565ToArgb1555(disabled ? style.controlC : style.controlB);

    const int32_t bh = state->barHeight;
    const int32_t barTop = h / 2 - bh / 2;
    GfxSurface surface = gfxClearBuffer(record);
    if (!(props->options & GFX_PROGRESSBAR_NO_BACKGROUND))
        gfxDrawBackground(&surface, style.cornerRadius, fill, border);
    // The label is drawn only when layout gave it a nonzero left edge.
    if (state->labelX != 0)
        gfxttf_DrawText(style.fontSlot, props->label, labelLengthOf(props),
                        (props->options & GFX_PROGRESSBAR_UTF16) ? 1 : 0, style.fontSize,
                        GFXTTF_ALIGN_LEFT | GFXTTF_ALIGN_MIDDLE, label, state->labelX, h / 2, &surface);
    if (props->options & (GFX_PROGRESSBAR_VALUE_LEFT | GFX_PROGRESSBAR_VALUE_RIGHT)) {
        char text[10];
        const int length = snprintf(text, sizeof text,
                                    (props->options & GFX_PROGRESSBAR_IS_PERCENT) ? "%i%%" : "%i", int(state->value));
        gfxttf_DrawText(style.fontSlot, text, uint16_t(length), 0, style.fontSize,
                        GFXTTF_ALIGN_RIGHT | GFXTTF_ALIGN_MIDDLE, valueColour, state->valueX, h / 2, &surface);
    }

    const int32_t length = state->barLength;
    // filledLength clamps against max(length, 0) itself, so it may run before the length check.
    const int32_t filled = filledLength(state->value, props->minValue, props->maxValue, length);
    if (length <= 0)
        return GFX_OK;
    // The scratch surface is the bar's length wide and four rows taller than the bar, e.g. 80 x 24
    // for a 20-pixel bar; each shape is drawn there at full length before being copied out.
    const size_t scratchPixels = size_t(length) * size_t(bh + 4);
    auto *pixels = static_cast<uint16_t *>(gfxMalloc(scratchPixels * 2));
    if (!pixels)
        return GFX_OK;
    GfxSurface scratch{pixels, uint32_t(length), uint32_t(bh + 4)};
    // Heights below 8 would give a negative radius: such a bar gets square ends.
    const int32_t radius = std::max(0, bh / 2 - 2);
    // The background shape is drawn only when part of the bar stays empty, and it is copied at
    // full length.
    if (filled < length) {
        // Cleared before each shape, so nothing from the previous shape carries over.
        memset(pixels, 0, scratchPixels * 2);
        gfxFillRoundRect(&scratch, 0, 0, length, bh, radius, barBackground);
        gfxCompositeImage(&scratch, uint32_t(length), bh + 4, &surface, state->barStart, barTop, 255);
    }
    // The fill is the same full-length rounded shape, but only its first filled columns are
    // composited: it keeps the rounded start and ends flush where the background continues.
    if (filled > 0) {
        memset(pixels, 0, scratchPixels * 2);
        gfxFillRoundRect(&scratch, 0, 0, length, bh, radius, bar);
        gfxCompositeImage(&scratch, uint32_t(filled), bh + 4, &surface, state->barStart, barTop, 255);
    }
    // The scratch pixels live only for this render.
    gfxFree(pixels);
    return GFX_OK;
}
