/* gfxnumedit.h - the Number edit object's engine side: a number between a left and a right
   arrow with an optional label; a press on an arrow steps the number within its limits.

   The record, its NumEditProps and its buffer are trusted: the buffer holds buffer width x
   buffer height ARGB1555 pixels and the label length stays within the label field. */
#ifndef GFXNUMEDIT_H
#define GFXNUMEDIT_H

#include "gfxobject.h"

#include <cstdint>

constexpr uint32_t GFX_NUMEDIT_LABEL_SIZE = 32;

enum : uint32_t {
    GFX_NUMEDIT_DISABLED = 1,
    GFX_NUMEDIT_NO_BACKGROUND = 2,
    GFX_NUMEDIT_LABEL_RIGHT = 4,
    GFX_NUMEDIT_IS_PERCENT = 8,
    GFX_NUMEDIT_UTF16 = 16,
    GFX_NUMEDIT_VALUE_REPORT = 32   // for the module; the designer reports nothing
};

struct NumEditProps
{
    uint32_t options;
    uint16_t width;
    uint16_t height;
    int16_t minValue;
    int16_t maxValue;
    int16_t startValue;
    char label[GFX_NUMEDIT_LABEL_SIZE];
    uint8_t labelLength;
};

struct NumEditState
{
    int16_t value;
    // Layout, recomputed only by a render with the layout flag.
    int32_t margin;
    int32_t arrowSize;
    int32_t leftArrowX;
    int32_t rightArrowX;
    int32_t labelX;
    int32_t valueX;   // centre of the value text
};

uint32_t gfxNumEdit_Init();
uint32_t gfxNumEdit_Render(GfxObjectRecord *record, uint8_t layout);
uint32_t gfxNumEdit_Touch(GfxObjectRecord *record, TouchEvent *event);

#endif
