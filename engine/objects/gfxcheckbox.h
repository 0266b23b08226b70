/* gfxcheckbox.h - the Checkbox object's engine side: a box with an optional label beside it,
   cycled by touch between empty, ticked and crossed as its options allow.

   The record, its CheckboxProps and its buffer are trusted: the buffer holds buffer width x
   buffer height ARGB1555 pixels and the text length stays within the text field. */
#ifndef GFXCHECKBOX_H
#define GFXCHECKBOX_H

#include "gfxobject.h"

#include <cstdint>

constexpr uint32_t GFX_CHECKBOX_TEXT_SIZE = 32;

enum : uint32_t {
    GFX_CHECKBOX_DISABLED = 1,
    GFX_CHECKBOX_NO_BACKGROUND = 2,
    GFX_CHECKBOX_LABEL_RIGHT = 4,
    GFX_CHECKBOX_STATE_TICK = 8,
    GFX_CHECKBOX_STATE_CROSS = 16,
    GFX_CHECKBOX_UTF16 = 32,
    GFX_CHECKBOX_STATE_REPORT = 64
};

enum : uint8_t { GFX_CHECKBOX_NONE = 0, GFX_CHECKBOX_TICK = 1, GFX_CHECKBOX_CROSS = 2 };

struct CheckboxProps
{
    uint32_t options;
    uint16_t width;
    uint16_t height;
    uint32_t startValue;
    char text[GFX_CHECKBOX_TEXT_SIZE];
    uint8_t textLength;
};

struct CheckboxState
{
    uint8_t value;
    // Layout, recomputed only by a render with the layout flag.
    int32_t margin;
    int32_t boxSize;
    int32_t boxCentreX;
    int32_t textX;   // 0: no text drawn
};

uint32_t gfxCheckbox_Init();
uint32_t gfxCheckbox_Render(GfxObjectRecord *record, uint8_t layout);
uint32_t gfxCheckbox_Touch(GfxObjectRecord *record, TouchEvent *event);
// Reports a new value to the host; the designer has no host to tell.
void gfxCheckbox_Report(ObjId_t id, uint8_t value);

#endif
