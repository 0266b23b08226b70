/* gfxobject.h - the screen engine's object record, style block, pixel formats and status codes.

   Plain records shared by every object type and drawing routine of the module-side engine.
   Nothing here reads outside input; the records are filled by the designer and the engine. */
#ifndef GFXOBJECT_H
#define GFXOBJECT_H

#include <cstddef>
#include <cstdint>

typedef uint8_t ObjId_t;
typedef uint32_t GfxObjectType;

enum : GfxObjectType {
    GFX_OBJ_TTF = 10,
    GFX_OBJ_VIDEO = 11,
    GFX_OBJ_IMAGE = 12,
    GFX_OBJ_SKETCH = 14,
    GFX_OBJ_BUTTON = 15,
    GFX_OBJ_SLIDER = 16,
    GFX_OBJ_NUMEDIT = 17,
    GFX_OBJ_CHECKBOX = 18,
    GFX_OBJ_PROGRESSBAR = 19,
    GFX_OBJ_HISTOGRAM = 20
};

// Pixel formats of an object's buffer.
enum : uint32_t {
    GFX_PIXFMT_NONE = 0,
    GFX_PIXFMT_RGB565 = 1,
    GFX_PIXFMT_ARGB8888 = 2,
    GFX_PIXFMT_ARGB1555 = 4,
    GFX_PIXFMT_A8 = 6
};

// Touch reporting settings of an object.
enum : uint32_t {
    GFX_TOUCHREPORT_NONE = 0,
    GFX_TOUCHREPORT_SINGLE = 1,
    GFX_TOUCHREPORT_SINGLE_TRACK = 2,
    GFX_TOUCHREPORT_MULTI_TRACK = 3
};

// The module's status codes that the engine produces.
enum : uint32_t {
    GFX_OK = 0,
    GFX_ERR_UNKNOWN = 1,
    GFX_ERR_STORAGE = 8,
    GFX_ERR_FILE_NOT_FOUND = 10,
    GFX_ERR_FILE_READ = 12,
    GFX_ERR_FILE_WRITE = 13,
    GFX_ERR_FILE_FORMAT = 14,
    GFX_ERR_GFX_SIZE = 19,
    GFX_ERR_END_OF_FILE = 25,
    GFX_ERR_NO_MEMORY = 30,
    GFX_ERR_FONT_NOT_LOADED = 38,
    GFX_ERR_FONT_SLOT_IN_USE = 39
};

struct StyleBlock
{
    uint8_t fontSlot;
    uint8_t fontSize;
    uint8_t cornerRadius;
    uint8_t opacity;
    uint16_t fillA, borderA, controlA, textA;
    uint16_t fillB, borderB, controlB, textB;
    uint16_t fillC, borderC, controlC, textC;
};
static_assert(sizeof(StyleBlock) == 28, "the style block is sent to the module as 28 bytes");

struct GfxObjectRecord
{
    ObjId_t id;
    uint8_t setUp;
    GfxObjectType type;
    int32_t x;
    int32_t y;
    uint8_t z;
    uint32_t touchReporting;
    StyleBlock style;
    uint32_t bufferWidth;
    uint32_t bufferHeight;
    int32_t paintOffsetX;
    int32_t paintOffsetY;
    uint32_t pixelFormat;
    void *buffer;
    void *typePart;
    void *runtimeState;
    void *typeData1;
    void *typeData2;
    void *typeData3;
};

enum : uint32_t { GFX_TOUCH_RELEASE = 1, GFX_TOUCH_PRESS = 2, GFX_TOUCH_MOVE = 4 };

struct TouchEvent
{
    uint32_t type;
    int32_t x;
    int32_t y;
};

// The process-wide default style that new objects copy.
extern StyleBlock gfxDefaultStyle;

// Fills a record with the common defaults: the given ID, position (10, 10), z 1, a copy of
// the default style as it is now, everything else zero.
void gfxRecordInit(GfxObjectRecord *record, ObjId_t id);

// RGB565 to the ARGB1555 form of object buffers (bit 15 set: opaque).
uint16_t gfxRgb565ToArgb1555(uint16_t colour);

// The module's text for a status code, or null for a code the engine does not produce.
const char *gfxStatusText(uint32_t status);

void *gfxMalloc(size_t size);
void gfxFree(void *pointer);

#endif
