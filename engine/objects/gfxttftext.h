/* gfxttftext.h - the TrueType text object's engine side: one line of text in a font slot,
   rendered into an 8-bit coverage map placed by its justification and baseline.

   The record and its TTFProps are trusted (the text length stays within the text field); the
   font is read only through its slot's checked copy, and the map and the scratch cell stay
   within the font layer's cell limit. */
#ifndef GFXTTFTEXT_H
#define GFXTTFTEXT_H

#include "gfxobject.h"

#include <cstdint>

constexpr uint32_t GFX_TTF_TEXT_SIZE = 512;

enum : uint8_t {
    GFX_TTF_UTF16 = 2,
    GFX_TTF_CENTER = 8,
    GFX_TTF_RIGHT = 16   // centre wins when both are set
};

struct TTFProps
{
    uint8_t options;
    uint8_t textLength;
    char text[GFX_TTF_TEXT_SIZE];
};

// 0; GFX_ERR_FONT_NOT_LOADED, GFX_ERR_UNKNOWN (the text has no extent) and GFX_ERR_GFX_SIZE
// (the map would pass the cell limit) keep the old map; GFX_ERR_NO_MEMORY. The layout flag is
// not used by this type.
uint32_t gfxttf_RenderText(GfxObjectRecord *record, uint8_t layout);

#endif
