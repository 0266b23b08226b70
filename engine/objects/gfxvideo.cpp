/*
 * Loads a Video object. Unload closes the file and drops the pixel buffer. Load unloads first,
 * then copies the filename, sizes, opens and header-checks the file, and refuses a frame larger
 * than the screen. On success it keeps the file open in the state, fills an RGB565 buffer of the
 * frame size with the placeholder and sets the play state from the options.
 */
#include "gfxvideo.h"

#include "gfxfile.h"
#include "gfximaging.h"

#include <cstring>

uint32_t gfxVideo_Init() { return GFX_OK; }

void gfxVideo_Unload(GfxObjectRecord *record)
{
    auto *state = static_cast<VideoState *>(record->runtimeState);
    gfxFileClose(state->file);
    state->file = nullptr;
    state->playState = GFX_VIDEO_NOT_LOADED;
    gfxFree(record->buffer);
    record->buffer = nullptr;
    record->bufferWidth = record->bufferHeight = 0;
    record->pixelFormat = GFX_PIXFMT_NONE;
}

uint32_t gfxVideo_Load(GfxObjectRecord *record)
{
    const auto *props = static_cast<const VideoProps *>(record->typePart);
    auto *state = static_cast<VideoState *>(record->runtimeState);
    // Unloading first is what leaves the object unloaded on every failure below.
    gfxVideo_Unload(record);

    // One byte longer than the field and zeroed, so a filename that fills the field still ends in
    // a NUL.
    char path[GFX_VIDEO_PATH_SIZE + 1] = {};
    memcpy(path, props->filename, GFX_VIDEO_PATH_SIZE);
    if (!path[0])
        return GFX_OK;
    auto *readBuffer = static_cast<uint8_t *>(record->typeData1);
    if (!readBuffer)
        return GFX_ERR_NO_MEMORY;

    uint32_t size = 0;
    GfxFile *file = nullptr;
    // Each step runs only while the status is still 0, so the first failing status is the one
    // returned.
    uint32_t status = gfxFileSize(path, &size);
    if (status == GFX_OK)
        status = gfxFileOpen(path, GFX_FILE_READ, &file);
    if (status == GFX_OK)
        status = aviOpen(&state->reader, file, size, readBuffer, AVI_HEADER_LENGTH);
    const uint32_t width = state->reader.frameWidth, height = state->reader.frameHeight;
    if (status == GFX_OK && (width > GFX_VIDEO_MAX_WIDTH || height > GFX_VIDEO_MAX_HEIGHT))
        status = GFX_ERR_GFX_SIZE;
    // A first stream that is neither video nor audio opens with a frame of 0 x 0: nothing to fill.
    const size_t bytes = size_t(width) * height * 2;
    void *pixels = status == GFX_OK && bytes ? gfxMalloc(bytes) : nullptr;
    if (status == GFX_OK && bytes && !pixels)
        status = GFX_ERR_NO_MEMORY;
    if (status != GFX_OK) {
        gfxFileClose(file);
        return status;
    }

    // On success the state takes over the open file, which Unload closes.
    state->file = file;
    record->bufferWidth = width;
    record->bufferHeight = height;
    record->buffer = pixels;
    record->pixelFormat = GFX_PIXFMT_RGB565;
    gfxFillRect(static_cast<uint16_t *>(pixels), width, height, 0, 0, width, height, GFX_VIDEO_PLACEHOLDER);
    state->loopCounter = 0;
    state->playerStatus = 0;
    state->currentFrame = props->startFrame;
    // -1 means no frame has been shown yet.
    state->shownFrame = -1;
    state->playState = props->options & GFX_VIDEO_START_PLAYING ? GFX_VIDEO_PLAYING : GFX_VIDEO_STOPPED;
    return GFX_OK;
}
