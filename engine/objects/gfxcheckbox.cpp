/*
 * Draws a Checkbox record and cycles its value on touch. A render with the layout flag first
 * places the box and label from the buffer size and the text's width, and stores that geometry in
 * the state; later renders and the touch hit test reuse it, so a layout render must come before
 * either. Touch redraws without layout and then reports the new value when the report option is
 * set.
 */
#include "gfxcheckbox.h"

#include "gfxprimitives.h"
#include "objectbuffer.h"
#include "gfxttf.h"

#include <algorithm>
#include <cstring>

namespace {

// The box's inner square without a background: no opaque bit, so it shows nothing, yet not 0,
// which would make the marker leave the inner square out and draw the box solid.
constexpr uint16_t kClearInside = 0x0001;

// Caps the stored length at the field size, so measuring and drawing read at most the field's 32
// bytes.
uint16_t textLengthOf(const CheckboxProps *props)
{
    return std::min<uint16_t>(props->textLength, GFX_CHECKBOX_TEXT_SIZE);
}

} // namespace

uint32_t gfxCheckbox_Init() { return GFX_OK; }

void gfxCheckbox_Report(ObjId_t, uint8_t) {}

uint32_t gfxCheckbox_Render(GfxObjectRecord *record, uint8_t layout)
{
    const auto *props = static_cast<const CheckboxProps *>(record->typePart);
    auto *state = static_cast<CheckboxState *>(record->runtimeState);
    const StyleBlock &style = record->style;
    const int32_t w = int32_t(record->bufferWidth), h = int32_t(record->bufferHeight);
    const uint8_t utf16 = (props->options & GFX_CHECKBOX_UTF16) ? 1 : 0;

    // Example, a 200 x 40 buffer with the label right: margin 10, box 20, box centre 20 and text
    // at 40; with the label left the box centre is width - 20 and the text starts at 10. Text with
    // no measured width centres the box alone.
    if (layout) {
        state->margin = w / 20;
        state->boxSize = h / 2;
        uint32_t tw = 0;
        if (props->textLength)
            gfxttf_TextExtent(style.fontSlot, props->text, textLengthOf(props), utf16, style.fontSize, &tw,
                              nullptr);
        if (tw == 0) {
            state->boxCentreX = props->width / 2;
            state->textX = 0;
        } else if (props->options & GFX_CHECKBOX_LABEL_RIGHT) {
            state->boxCentreX = state->margin + state->boxSize / 2;
            state->textX = 2 * state->margin + 2 * (state->boxSize / 2);
        } else {
            state->boxCentreX = props->width - state->margin - state->boxSize / 2;
            state->textX = state->margin;
        }
    }
    if (!record->buffer || w <= 0 || h <= 0)
        return GFX_OK;

    uint16_t fill = style.fillA, border = style.borderA, text = style.textA;
    uint16_t tick = style.controlA, cross = style.controlB;
    if (props->options & GFX_CHECKBOX_DISABLED) {
        fill = style.fillC, border = style.borderC, text = style.textC;
        tick = cross = style.controlC;
    }

    GfxSurface surface = gfxClearBuffer(record);
    uint16_t inside = kClearInside;
    if (!(props->options & GFX_CHECKBOX_NO_BACKGROUND)) {
        gfxDrawBackground(&surface, style.cornerRadius, fill, border);
        inside = gfxRgb565ToArgb1555(fill);
    }
    // A textX of 0 marks no label, so text that layout could not measure is not drawn.
    if (state->textX != 0)
        gfxttf_DrawText(style.fontSlot, props->text, textLengthOf(props), utf16, style.fontSize,
                        GFXTTF_ALIGN_LEFT | GFXTTF_ALIGN_MIDDLE, text, state->textX, h / 2, &surface);

    // An empty box is drawn in the text colour; ticks and crosses use the control colours chosen
    // above.
    uint8_t shape = GFX_MARKER_BOX_EMPTY;
    uint16_t mark = text;
    if (state->value == GFX_CHECKBOX_TICK)
        shape = GFX_MARKER_BOX_TICKED, mark = tick;
    else if (state->value == GFX_CHECKBOX_CROSS)
        shape = GFX_MARKER_BOX_CROSSED, mark = cross;
    gfxMarker(&surface, state->boxCentreX, h / 2, uint8_t(state->boxSize), shape, gfxRgb565ToArgb1555(mark),
              inside);
    return GFX_OK;
}

uint32_t gfxCheckbox_Touch(GfxObjectRecord *record, TouchEvent *event)
{
    const auto *props = static_cast<const CheckboxProps *>(record->typePart);
    auto *state = static_cast<CheckboxState *>(record->runtimeState);
    const int32_t half = state->boxSize / 2;
    // Only a release strictly inside the box's horizontal span counts; the vertical position is
    // not tested.
    if ((props->options & GFX_CHECKBOX_DISABLED) || event->type != GFX_TOUCH_RELEASE
        || event->x <= state->boxCentreX - half || event->x >= state->boxCentreX + half)
        return GFX_OK;

    // Steps to the next allowed value: with only crosses allowed, NONE goes to TICK, is bumped to
    // CROSS, and CROSS then passes 2 and wraps to NONE; with neither allowed every tap leaves
    // NONE.
    uint32_t value = state->value + 1u;
    if (value == GFX_CHECKBOX_TICK && !(props->options & GFX_CHECKBOX_STATE_TICK))
        value = GFX_CHECKBOX_CROSS;
    if (value == GFX_CHECKBOX_CROSS && !(props->options & GFX_CHECKBOX_STATE_CROSS))
        value = GFX_CHECKBOX_NONE;
    if (value > GFX_CHECKBOX_CROSS)
        value = GFX_CHECKBOX_NONE;
    state->value = uint8_t(value);

    gfxCheckbox_Render(record, 0);
    if (props->options & GFX_CHECKBOX_STATE_REPORT)
        gfxCheckbox_Report(record->id, state->value);
    return GFX_OK;
}
