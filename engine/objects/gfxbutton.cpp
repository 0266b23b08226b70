/*
 * Draws a Button record into its own buffer and moves it between up, down and latched states on
 * touch. Render picks one of three colour sets and texts from the disabled option and the state,
 * then draws the framed background and either a marker symbol, when the text is one of the symbol
 * names, or the centred text. Touch updates the state, sets the press and release latches,
 * optionally reports to the host, and redraws at once, so the buffer matches the state after each
 * event.
 */
#include "gfxbutton.h"

#include "gfxprimitives.h"
#include "gfxttf.h"
#include "objectbuffer.h"

#include <algorithm>
#include <cstring>

namespace {

// Texts that show a marker symbol in place of text.
struct Symbol
{
    const char *text;
    uint8_t shape;
};
const Symbol Symbols[] = {{"SQUARE", 2},
                          {"CIRCLE", GFX_MARKER_CIRCLE},
                          {"UPTRI", GFX_MARKER_TRIANGLE_UP},
                          {"DOWNTRI", GFX_MARKER_TRIANGLE_DOWN},
                          {"LEFTTRI", GFX_MARKER_TRIANGLE_LEFT},
                          {"RIGHTTRI", GFX_MARKER_TRIANGLE_RIGHT}};

// Matches the whole NUL-terminated text, read for at most GFX_BUTTON_TEXT_SIZE bytes, against each
// name exactly, so "SQUARES" or "square" stay text; 0 means draw the label as text.
uint8_t symbolOf(const char *text, uint8_t length)
{
    if (length == 0 || text[0] == '\0')
        return 0;
    const size_t size = strnlen(text, GFX_BUTTON_TEXT_SIZE);
    for (const Symbol &symbol : Symbols)
        if (size == strlen(symbol.text) && memcmp(text, symbol.text, size) == 0)
            return symbol.shape;
    return 0;
}

void report(const GfxObjectRecord *record, const ButtonProps *props, uint8_t down)
{
    if (props->options & GFX_BUTTON_STATE_REPORT)
        gfxButton_Report(record->id, down);
}

} // namespace

uint32_t gfxButton_Init() { return GFX_OK; }

void gfxButton_Report(ObjId_t, uint8_t) {}

uint32_t gfxButton_Render(GfxObjectRecord *record, uint8_t)
{
    const auto *props = static_cast<const ButtonProps *>(record->typePart);
    const auto *state = static_cast<const ButtonState *>(record->runtimeState);
    const StyleBlock &style = record->style;
    const int32_t w = int32_t(record->bufferWidth), h = int32_t(record->bufferHeight);
    if (!record->buffer || w <= 0 || h <= 0)
        return GFX_OK;

    uint16_t fill, border, text;
    const char *label;
    uint8_t length;
    // The disabled look wins over any state, and DOWN and PRESSED share the second set, so a
    // latched toggle looks down both while held and after its release.
    if (props->options & GFX_BUTTON_DISABLED) {
        fill = style.fillC, border = style.borderC, text = style.textC;
        label = props->textDisabled, length = props->textDisabledLength;
    } else if (state->state == GFX_BUTTON_DOWN || state->state == GFX_BUTTON_PRESSED) {
        fill = style.fillB, border = style.borderB, text = style.textB;
        label = props->textDown, length = props->textDownLength;
    } else {
        fill = style.fillA, border = style.borderA, text = style.textA;
        label = props->textUp, length = props->textUpLength;
    }
    const uint8_t symbol = symbolOf(label, length);

    GfxSurface surface = gfxClearBuffer(record);
    gfxDrawBackground(&surface, style.cornerRadius, fill, border);
    if (symbol) {
        // The symbol size is two thirds of the shorter side: a 90 x 60 button gives m = 60 and a
        // 40-pixel marker centred at (45, 30).
        const int32_t m = std::min(w, h);
        gfxMarker(&surface, w / 2, h / 2, uint8_t((m - m / 3) % 256), symbol, gfxRgb565ToArgb1555(text),
                  gfxRgb565ToArgb1555(border));
    } else if (length) {
        // A text in an empty font slot, or one too large for the button, simply does not appear.
        gfxttf_DrawText(style.fontSlot, label, std::min<uint16_t>(length, GFX_BUTTON_TEXT_SIZE),
                        (props->options & GFX_BUTTON_UTF16) ? 1 : 0, style.fontSize,
                        GFXTTF_ALIGN_CENTER | GFXTTF_ALIGN_MIDDLE, text, w / 2, h / 2, &surface);
    }
    return GFX_OK;
}

uint32_t gfxButton_Touch(GfxObjectRecord *record, TouchEvent *event)
{
    const auto *props = static_cast<const ButtonProps *>(record->typePart);
    auto *state = static_cast<ButtonState *>(record->runtimeState);
    const bool press = event->type == GFX_TOUCH_PRESS, release = event->type == GFX_TOUCH_RELEASE;

    // A disabled button is forced up without latching or reporting, and is still redrawn below.
    if (props->options & GFX_BUTTON_DISABLED) {
        state->state = GFX_BUTTON_UP;
    } else if (!(props->options & GFX_BUTTON_TOGGLE)) {
        if (press) {
            state->state = GFX_BUTTON_DOWN;
            state->pressLatch = 1;
            report(record, props, 1);
        } else if (release) {
            state->state = GFX_BUTTON_UP;
            state->releaseLatch = 1;
            report(record, props, 0);
        }
    } else if (press && state->state == GFX_BUTTON_UP) {
        state->state = GFX_BUTTON_PRESSED;
        state->pressLatch = 1;
        report(record, props, 1);
    } else if (release && state->state == GFX_BUTTON_PRESSED) {
        // The finger that latched the button lets go: it stays down.
        state->state = GFX_BUTTON_DOWN;
    } else if (release && state->state == GFX_BUTTON_DOWN) {
        state->state = GFX_BUTTON_UP;
        state->releaseLatch = 1;
        report(record, props, 0);
    }
    gfxButton_Render(record, 1);
    return GFX_OK;
}
