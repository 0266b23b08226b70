/*
 * Manages the 16-bit pixel buffers of drawn objects: sizes and clears them, copies one for a
 * clone, and draws the framed background the objects share.
 */
#include "objectbuffer.h"

#include <algorithm>
#include <cstring>

bool gfxSizeBuffer(GfxObjectRecord *record, uint16_t width, uint16_t height)
{
    // A new size drops the old buffer so the next step allocates one of the new size; an unchanged
    // size keeps its pixels.
    if (width != record->bufferWidth || height != record->bufferHeight) {
        record->bufferWidth = width;
        record->bufferHeight = height;
        gfxFree(record->buffer);
        record->buffer = nullptr;
    }
    if (!record->buffer) {
        // Cleared, so that a render that refuses to draw leaves nothing undefined on screen.
        const size_t bytes = size_t(width) * height * 2;
        record->buffer = bytes ? gfxMalloc(bytes) : nullptr;
        if (record->buffer)
            memset(record->buffer, 0, bytes);
    }
    return record->buffer != nullptr;
}

void *gfxCopyBuffer(const GfxObjectRecord *record)
{
    const size_t bytes = size_t(record->bufferWidth) * record->bufferHeight * 2;
    if (!record->buffer || !bytes)
        return nullptr;
    void *copy = gfxMalloc(bytes);
    if (copy)
        memcpy(copy, record->buffer, bytes);
    return copy;
}

GfxSurface gfxClearBuffer(GfxObjectRecord *record)
{
    // Needs a buffer of bufferWidth x bufferHeight pixels, as gfxSizeBuffer leaves it.
    memset(record->buffer, 0, size_t(record->bufferWidth) * record->bufferHeight * 2);
    return GfxSurface{static_cast<uint16_t *>(record->buffer), record->bufferWidth, record->bufferHeight};
}

void gfxDrawBackground(GfxSurface *surface, uint8_t cornerRadius, uint16_t fill, uint16_t border)
{
    const int32_t w = int32_t(surface->width), h = int32_t(surface->height);
    // Example: a 40 x 10 surface asking for radius 12 gets min(20, 5, 12) = 5.
    const int32_t radius = std::min({w / 2, h / 2, int32_t(cornerRadius)});
    // Corners are inclusive, so 0 to w - 1 spans every pixel. The RGB565 colours are converted to
    // the buffer's ARGB1555, and the border is drawn after the fill so it stays on top.
    gfxFillRoundRect(surface, 0, 0, w - 1, h - 1, radius, gfxRgb565ToArgb1555(fill));
    gfxRoundRect(surface, 0, 0, w - 1, h - 1, radius, 1, gfxRgb565ToArgb1555(border));
}
