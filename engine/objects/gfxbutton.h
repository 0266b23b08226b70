/* gfxbutton.h - the Button object's engine side: a rounded, framed rectangle with a text or a
   marker symbol, drawn up, down or disabled, driven as a momentary or toggle button.

   The record, its ButtonProps and its buffer are trusted: the buffer holds buffer width x
   buffer height ARGB1555 pixels and the texts are NUL-terminated within their fields. */
#ifndef GFXBUTTON_H
#define GFXBUTTON_H

#include "gfxobject.h"

#include <cstdint>

constexpr uint32_t GFX_BUTTON_TEXT_SIZE = 128;

enum : uint32_t {
    GFX_BUTTON_DISABLED = 1,
    GFX_BUTTON_TOGGLE = 2,
    GFX_BUTTON_START_DOWN = 4,
    GFX_BUTTON_UTF16 = 8,
    GFX_BUTTON_STATE_REPORT = 16
};

enum : uint32_t { GFX_BUTTON_UP = 0, GFX_BUTTON_DOWN = 1, GFX_BUTTON_PRESSED = 2 };

struct ButtonProps
{
    uint32_t options;
    uint16_t width;
    uint16_t height;
    char textUp[GFX_BUTTON_TEXT_SIZE];
    uint8_t textUpLength;
    char textDown[GFX_BUTTON_TEXT_SIZE];
    uint8_t textDownLength;
    char textDisabled[GFX_BUTTON_TEXT_SIZE];
    uint8_t textDisabledLength;
};

struct ButtonState
{
    uint32_t state;
    // Set by every accepted press and by every release that lets the button up, for the
    // module's state queries.
    uint8_t pressLatch;
    uint8_t releaseLatch;
};

uint32_t gfxButton_Init();
uint32_t gfxButton_Render(GfxObjectRecord *record, uint8_t layout);
uint32_t gfxButton_Touch(GfxObjectRecord *record, TouchEvent *event);
// Reports a press (1) or release (0) to the host; the designer has no host to tell.
void gfxButton_Report(ObjId_t id, uint8_t down);

#endif
