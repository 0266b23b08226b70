/* gfxvideo.h - the Video object's engine side: a Motion-JPEG AVI file on a module drive, opened
   and its header checked, shown as a rectangle of the frame size in one placeholder colour where
   the video will play. Frames are not decoded.

   The file named in VideoProps is outside input: it is opened through the drive layer, its
   header is checked by the AVI reader and a frame larger than the screen is refused. The
   filename field need not be NUL-terminated. The record is trusted: its type part is VideoProps,
   its runtime state VideoState, and its type data 1 the object's read buffer of
   AVI_HEADER_LENGTH bytes (or null when there was no memory for it). */
#ifndef GFXVIDEO_H
#define GFXVIDEO_H

#include "gfxavi.h"
#include "gfxobject.h"

#include <cstdint>

constexpr uint32_t GFX_VIDEO_PATH_SIZE = 128;
// Highest start and end frame the property table accepts: the create command carries them in
// 16 bits.
constexpr int32_t GFX_VIDEO_FRAME_MAX = 65535;
// End frame of a new object: play to the end.
constexpr int32_t GFX_VIDEO_NO_END_FRAME = INT32_MAX;
// Largest frame: the screen.
constexpr uint32_t GFX_VIDEO_MAX_WIDTH = 480;
constexpr uint32_t GFX_VIDEO_MAX_HEIGHT = 128;
// RGB565 dark green that marks where and how large the video will play.
constexpr uint16_t GFX_VIDEO_PLACEHOLDER = 0x0180;

enum : uint32_t { GFX_VIDEO_START_PLAYING = 1 };

// Play states.
enum : uint32_t {
    GFX_VIDEO_NOT_LOADED = 0,
    GFX_VIDEO_PLAYING = 2,
    GFX_VIDEO_STOPPED = 3,
    GFX_VIDEO_ERROR = 4
};

struct VideoProps
{
    uint32_t options;
    uint8_t loopCount;    // passes the player makes; 0 plays without end
    int32_t startFrame;
    int32_t endFrame;
    char filename[GFX_VIDEO_PATH_SIZE];   // module path; empty: no video
};

struct VideoState
{
    GfxFile *file;        // the open video file, or null
    AviReader reader;
    uint32_t playState;
    uint8_t loopCounter;
    uint8_t playerStatus;
    int32_t currentFrame;
    int32_t shownFrame;   // -1: none
};

uint32_t gfxVideo_Init();
// Closes the file and frees the pixel buffer: the object shows nothing.
void gfxVideo_Unload(GfxObjectRecord *record);
// Unloads, then opens the named file, reads its header and fills a buffer of the frame size with
// the placeholder; the file stays open. 0 (also for an empty filename, which shows nothing); a
// file layer status for a path that names no file or a file that cannot be opened;
// GFX_ERR_FILE_READ for a file shorter than the header; GFX_ERR_FILE_FORMAT for a header that
// fails a check; GFX_ERR_GFX_SIZE for a frame larger than the screen; GFX_ERR_NO_MEMORY. Every
// failure leaves the object unloaded.
uint32_t gfxVideo_Load(GfxObjectRecord *record);

#endif
