/* gfximage.h - the Image object's engine side: an up picture, with optional down and disabled
   pictures of the same size and format, shown by state; an image may act as a momentary or
   toggle button.

   The record and its ImageProps are trusted; the file names are module paths (outside input,
   resolved and checked by the file layer) and need not be NUL-terminated within their fields.
   The record's type data 1, 2 and 3 hold the up, down and disabled pictures (GfxImage, owned by
   the object); the buffer always names one of their pixel arrays, or none. */
#ifndef GFXIMAGE_H
#define GFXIMAGE_H

#include "gfximaging.h"
#include "gfxobject.h"

#include <cstdint>

constexpr uint32_t GFX_IMAGE_PATH_SIZE = 128;

enum : uint32_t {
    GFX_IMAGE_DISABLED = 1,
    GFX_IMAGE_IS_BUTTON = 2,
    GFX_IMAGE_TOGGLE = 4,
    GFX_IMAGE_START_DOWN = 8,   // stored for the module; the engine does not read it
    GFX_IMAGE_STATE_REPORT = 16
};

enum : uint32_t { GFX_IMAGE_UP = 0, GFX_IMAGE_DOWN = 1, GFX_IMAGE_PRESSED = 2 };

struct ImageProps
{
    uint32_t options;
    char fileUp[GFX_IMAGE_PATH_SIZE];   // or GFX_BOOT_LOGO_NAME
    char fileDown[GFX_IMAGE_PATH_SIZE];
    char fileDisabled[GFX_IMAGE_PATH_SIZE];
};

struct ImageState
{
    uint32_t state;
    uint8_t pressLatch;
    uint8_t releaseLatch;
};

// Loads the pictures that are named and not yet loaded: 0; the up or down picture's load status;
// GFX_ERR_FILE_FORMAT when a down or disabled picture differs from the up picture in width,
// height or format (that picture is not kept). A disabled picture that fails to load is left out.
uint32_t gfxImage_Load(GfxObjectRecord *record);
// Points the buffer at the picture for the current options and state.
void gfxImage_SelectState(GfxObjectRecord *record);
uint32_t gfxImage_Touch(GfxObjectRecord *record, TouchEvent *event);
// Reports a press (1) or release (0) to the host; the designer has no host to tell.
void gfxImage_Report(ObjId_t id, uint8_t down);
// Frees the three pictures, clears the buffer and the buffer size.
void gfxImage_FreePictures(GfxObjectRecord *record);
// A copy of a picture with its own pixels, or null.
GfxImage *gfxImage_Copy(const GfxImage *image);

#endif
