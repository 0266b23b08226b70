/* gfxttf.h - the engine's 16 font slots over stb_truetype: loading fonts from the drives,
   measuring one line of text and drawing it anti-aliased into an ARGB1555 surface.

   Font files are outside input. Before a font reaches the rasteriser (which trusts every
   offset it reads) its structure is checked: table directory, character map, glyph locations,
   every glyph outline and composite chain (with where its parts are placed), metrics and pair
   positioning (with how much a kerning query walks); a font that fails loads with
   GFX_ERR_FILE_FORMAT. The rasteriser reads from a copy followed by zero padding
   that covers every 16-bit offset chain it can follow from a checked anchor. Slot 0 holds the
   built-in font for the whole run. */
#ifndef GFXTTF_H
#define GFXTTF_H

#include "gfxprimitives.h"

#include <cstdint>
#include <stb/stb_truetype.h>

struct GfxFile;

constexpr uint8_t GFXTTF_SLOT_COUNT = 16;
constexpr uint32_t GFXTTF_NAME_SIZE = 128;
// Largest scratch cell (and coverage map) one text draw may allocate.
constexpr int64_t GFXTTF_MAX_CELL_BYTES = 16 * 1024 * 1024;

enum : uint8_t { GFXTTF_OPT_STREAM = 1 };

enum : uint32_t {
    GFXTTF_IO_CLOSED = 0,
    GFXTTF_IO_STREAM = 1,   // file kept open, read on demand
    GFXTTF_IO_FILE = 2,     // whole file copied into memory
    GFXTTF_IO_BUFFER = 3    // bytes owned elsewhere
};

enum : uint32_t {
    GFXTTF_ALIGN_LEFT = 1,
    GFXTTF_ALIGN_CENTER = 2,
    GFXTTF_ALIGN_RIGHT = 4,
    GFXTTF_ALIGN_TOP = 8,
    GFXTTF_ALIGN_MIDDLE = 16
};

struct GFXTTF_IO_t
{
    uint32_t mode;
    uint8_t *data;
    GfxFile *file;
    uint32_t size;
};

struct FontSlot
{
    uint8_t options;
    char name[GFXTTF_NAME_SIZE];
    uint32_t loaded;
    GFXTTF_IO_t io;
    stbtt_fontinfo info;
    uint8_t *raster;   // checked, zero-padded copy of the font that the rasteriser reads
};

struct TextLayout
{
    int32_t width;
    int32_t height;
    int32_t left;
    int32_t top;
    int32_t cellWidth;
    int32_t cellHeight;
};

extern FontSlot *gfxttf_slots[GFXTTF_SLOT_COUNT];

uint32_t gfxttf_Init();
uint32_t gfxttf_LoadSlot(uint8_t slot, uint8_t options, const char *modulePath);
uint32_t gfxttf_UnloadSlot(uint8_t slot);
bool gfxttf_SlotLoaded(uint8_t slot);
const char *gfxttf_SlotName(uint8_t slot);
uint32_t gfxttf_TextExtent(uint8_t slot, const void *text, uint16_t length, uint8_t utf16,
                           uint8_t pixelHeight, uint32_t *width, uint32_t *height);
uint32_t gfxttf_DrawText(uint8_t slot, const void *text, uint16_t length, uint8_t utf16,
                         uint8_t pixelHeight, uint32_t flags, uint16_t colour, int32_t x,
                         int32_t y, GfxSurface *target);
TextLayout gfxttf_Layout(FontSlot *slot, const void *text, uint16_t length, uint8_t utf16,
                         float scale);

uint32_t gfxttf_IoOpenStream(const char *modulePath, GFXTTF_IO_t *io);
uint32_t gfxttf_IoOpenFile(const char *modulePath, GFXTTF_IO_t *io);
uint32_t gfxttf_IoOpenBuffer(const uint8_t *bytes, uint32_t size, GFXTTF_IO_t *io);
uint32_t gfxttf_IoClose(GFXTTF_IO_t *io);
void gfxttf_IoRead(GFXTTF_IO_t *io, uint8_t *destination, uint32_t length, uint32_t offset);
uint8_t gfxttf_IoReadU8(GFXTTF_IO_t *io, uint32_t offset);
uint16_t gfxttf_IoReadU16(GFXTTF_IO_t *io, uint32_t offset);
uint32_t gfxttf_IoReadU32(GFXTTF_IO_t *io, uint32_t offset);

#endif
