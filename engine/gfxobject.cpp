/*
 * Supplies the default style that new object records copy, record initialisation, the RGB565 to
 * ARGB1555 conversion used for object buffers, status-code text and the engine's allocation
 * wrappers.
 */
#include "gfxobject.h"

#include <cstdlib>
#include <cstring>

// gfxRecordInit copies this block by value into each record, so a later change to it reaches only
// records initialised afterwards.
StyleBlock gfxDefaultStyle = {
    0, 28, 10, 255,
    0x3812, 0x60BC, 0xBDBF, 0xFFF2,
    0x200A, 0x60BC, 0x5A50, 0x87F2,
    0x4A49, 0x8410, 0x6B6D, 0x8410,
};

void gfxRecordInit(GfxObjectRecord *record, ObjId_t id)
{
    memset(record, 0, sizeof(*record));
    record->id = id;
    record->x = 10;
    record->y = 10;
    record->z = 1;
    record->style = gfxDefaultStyle;
}

uint16_t gfxRgb565ToArgb1555(uint16_t colour)
{
    // Blue keeps bits 0 to 4, while red and the upper five green bits shift down by one, which
    // drops green's lowest bit; for example 0x07E0 becomes 0x83E0.
    return static_cast<uint16_t>((colour & 0x001F) | ((colour >> 1) & 0x7FE0) | 0x8000);
}

const char *gfxStatusText(uint32_t status)
{
    switch (status) {
    case GFX_OK: return "Ok";
    case GFX_ERR_UNKNOWN: return "Unknown error";
    case GFX_ERR_STORAGE: return "Storage not inserted or hw error";
    case GFX_ERR_FILE_NOT_FOUND: return "File could not be found/opened";
    case GFX_ERR_FILE_READ: return "File could not be read";
    case GFX_ERR_FILE_WRITE: return "File could not be written";
    case GFX_ERR_FILE_FORMAT: return "File format is invalid";
    case GFX_ERR_GFX_SIZE: return "Graphics size is not valid";
    case GFX_ERR_END_OF_FILE: return "Reached end of file";
    case GFX_ERR_NO_MEMORY: return "Out of memory";
    case GFX_ERR_FONT_NOT_LOADED: return "No font loaded in slot";
    case GFX_ERR_FONT_SLOT_IN_USE: return "Font slot already in use";
    default: return nullptr;
    }
}

void *gfxMalloc(size_t size) { return malloc(size); }

void gfxFree(void *pointer) { free(pointer); }
