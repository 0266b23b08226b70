#include "objectbuffer.h"

#include <cstring>

bool gfxSizeBuffer(GfxObjectRecord *record, uint16_t width, uint16_t height)
{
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
