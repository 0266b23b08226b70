/*
 * Draws a number edit into its buffer and steps its value when an arrow is pressed. layOut stores
 * the margin, arrow size and x positions in NumEditState. Render recomputes them only when its
 * layout flag is set, then draws the background, label, both arrows and the value. Touch hit-tests
 * against those stored positions and redraws without layout, so a render with the layout flag must
 * come before any touch.
 */
#include "gfxnumedit.h"

#include "gfxprimitives.h"
#include "objectbuffer.h"
#include "gfxttf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Caps the stored length at the label field's size, so the text calls never read past the field.
uint16_t labelLengthOf(const NumEditProps *props)
{
    return std::min<uint16_t>(props->labelLength, GFX_NUMEDIT_LABEL_SIZE);
}

// Arrow positions are centres: with a 280 x 60 buffer and a width of 280, m = 10, b = 20 (the
// shorter side over three) and hb = 10, so the left arrow sits at 20 and the right at 280 - 10 -
// 20 + 10 = 260.
void layOut(const GfxObjectRecord *record, const NumEditProps *props, NumEditState *state)
{
    const StyleBlock &style = record->style;
    const int32_t w = int32_t(record->bufferWidth), h = int32_t(record->bufferHeight), W = props->width;
    const int32_t m = w / 28, b = w < h ? w / 3 : h / 3, hb = b / 2;
    state->margin = m;
    state->arrowSize = b;
    state->labelX = 0;
    state->leftArrowX = m + hb;
    state->rightArrowX = W - m - b + hb;
    uint32_t lw = 0;
    if (props->labelLength
        && gfxttf_TextExtent(style.fontSlot, props->label, labelLengthOf(props),
                             (props->options & GFX_NUMEDIT_UTF16) ? 1 : 0, style.fontSize, &lw, nullptr)
               == GFX_OK) {
        // A label on the right pulls the right arrow in beside it; a label on the left pushes the
        // left arrow past it, e.g. a 50-pixel label moves the left arrow from 20 to 50 + 20 + 10 =
        // 80.
        if (props->options & GFX_NUMEDIT_LABEL_RIGHT) {
            state->labelX = W - m - int32_t(lw);
            state->rightArrowX = state->labelX - m - b + hb;
        } else {
            state->labelX = m;
            state->leftArrowX = int32_t(lw) + 2 * m + hb;
        }
    }
    state->valueX = state->leftArrowX + (state->rightArrowX - state->leftArrowX) / 2;
}

// Both bounds are strict: with centre 20 and size 20, only x from 11 to 29 counts as a hit.
bool within(int32_t x, int32_t centre, int32_t size)
{
    return x > centre - size / 2 && x < centre + size / 2;
}

} // namespace

uint32_t gfxNumEdit_Init() { return GFX_OK; }

uint32_t gfxNumEdit_Render(GfxObjectRecord *record, uint8_t layout)
{
    const auto *props = static_cast<const NumEditProps *>(record->typePart);
    auto *state = static_cast<NumEditState *>(record->runtimeState);
    const StyleBlock &style = record->style;
    const int32_t w = int32_t(record->bufferWidth), h = int32_t(record->bufferHeight);
    // The layout is stored even when there is no buffer to draw into.
    if (layout)
        layOut(record, props, state);
    if (!record->buffer || w <= 0 || h <= 0)
        return GFX_OK;

    uint16_t fill = style.fillA, border = style.borderA, arrows = style.controlA;
    uint16_t label = style.textA, value = style.textB;
    if (props->options & GFX_NUMEDIT_DISABLED) {
        fill = style.fillC, border = style.borderC, arrows = style.controlC;
        label = value = style.textC;
    }

    GfxSurface surface = gfxClearBuffer(record);
    if (!(props->options & GFX_NUMEDIT_NO_BACKGROUND))
        gfxDrawBackground(&surface, style.cornerRadius, fill, border);
    if (props->labelLength)
        gfxttf_DrawText(style.fontSlot, props->label, labelLengthOf(props),
                        (props->options & GFX_NUMEDIT_UTF16) ? 1 : 0, style.fontSize,
                        GFXTTF_ALIGN_LEFT | GFXTTF_ALIGN_MIDDLE, label, state->labelX, h / 2, &surface);
    const uint8_t size = uint8_t(state->arrowSize);
    gfxMarker(&surface, state->leftArrowX, h / 2, size, GFX_MARKER_TRIANGLE_LEFT, gfxRgb565ToArgb1555(arrows), 0);
    gfxMarker(&surface, state->rightArrowX, h / 2, size, GFX_MARKER_TRIANGLE_RIGHT, gfxRgb565ToArgb1555(arrows), 0);

    // Ten bytes hold the longest int16 text with a percent sign, -32768%, plus the terminator.
    char text[10];
    const int length = snprintf(text, sizeof(text), (props->options & GFX_NUMEDIT_IS_PERCENT) ? "%i%%" : "%i",
                                int(state->value));
    gfxttf_DrawText(style.fontSlot, text, uint16_t(length), 0, style.fontSize,
                    GFXTTF_ALIGN_CENTER | GFXTTF_ALIGN_MIDDLE, value, state->valueX, h / 2, &surface);
    return GFX_OK;
}

uint32_t gfxNumEdit_Touch(GfxObjectRecord *record, TouchEvent *event)
{
    const auto *props = static_cast<const NumEditProps *>(record->typePart);
    auto *state = static_cast<NumEditState *>(record->runtimeState);
    // Only a press steps the value; moves and releases are ignored, and only x is tested.
    if (event->type != GFX_TOUCH_PRESS || !props || !state || (props->options & GFX_NUMEDIT_DISABLED))
        return GFX_OK;

    const int32_t value = state->value;
    if (within(event->x, state->leftArrowX, state->arrowSize))
        state->value = int16_t(std::max<int32_t>(value - 1, props->minValue));
    else if (within(event->x, state->rightArrowX, state->arrowSize))
        state->value = int16_t(std::min<int32_t>(value + 1, props->maxValue));
    else
        return GFX_OK;
    // Redraws with the stored layout, which must already have come from a render with the layout
    // flag.
    gfxNumEdit_Render(record, 0);
    return GFX_OK;
}
