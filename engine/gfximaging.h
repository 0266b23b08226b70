/* gfximaging.h - pictures for the screen engine: loading image files from the drives (and the
   built-in boot logo) into RGB565 or ARGB8888 pixels, filling a rectangle with one 16-bit value
   and compositing one ARGB1555 picture onto another with an opacity.

   Image files are outside input: their size is read from the header and refused beyond
   GFX_IMAGE_MAX_SIZE before anything is decoded. The surfaces and buffer sizes given to the
   fill and the composite are trusted to describe their allocations; every coordinate and size
   is clipped, so nothing is written or read outside them. */
#ifndef GFXIMAGING_H
#define GFXIMAGING_H

#include "gfxprimitives.h"

#include <cstddef>
#include <cstdint>

// Largest width and height of a picture file.
constexpr uint32_t GFX_IMAGE_MAX_SIZE = 8192;
// The module path that names the built-in boot logo.
constexpr char GFX_BOOT_LOGO_NAME[] = "HVBOOTLOGO";

// A loaded picture: height rows of width pixels back to back, in GFX_PIXFMT_RGB565 (no alpha in
// the file) or GFX_PIXFMT_ARGB8888. The pixels belong to whoever took the result and go back
// through gfxFree.
struct GfxImage
{
    uint32_t reserved;
    uint16_t width;
    uint16_t height;
    uint32_t pixelFormat;
    void *pixels;
};

// 0; GFX_ERR_FILE_NOT_FOUND when the path does not resolve or the file does not decode;
// GFX_ERR_GFX_SIZE when the picture is wider or higher than GFX_IMAGE_MAX_SIZE;
// GFX_ERR_NO_MEMORY when its pixels cannot be held.
uint32_t gfxImage_LoadFile(const char *modulePath, GfxImage *image);
// The same for encoded bytes in memory (the boot logo); GFX_ERR_FILE_NOT_FOUND when they do not
// decode.
uint32_t gfxImage_LoadMemory(const uint8_t *bytes, uint32_t size, GfxImage *image);
// The built-in 480 x 128 boot logo, with alpha.
uint32_t gfxImage_LoadBootLogo(GfxImage *image);
// Bytes a picture's pixels take: 2 or 4 a pixel; 0 for another format.
size_t gfxImage_ByteSize(const GfxImage *image);

// Rows y .. y + height - 1 and columns x .. x + width - 1, clipped to the buffer, take value
// as it is (no colour conversion).
void gfxFillRect(uint16_t *pixels, uint32_t bufferWidth, uint32_t bufferHeight, uint32_t x,
                 uint32_t y, uint32_t width, uint32_t height, uint16_t value);

// Blends the first sourceHeight rows and sourceWidth columns of source onto destination at
// (x, y): source pixels without the opaque bit are skipped, the others are mixed with the
// destination at opacity / 255 and written opaque.
void gfxCompositeImage(const GfxSurface *source, uint32_t sourceWidth, int32_t sourceHeight,
                       GfxSurface *destination, int32_t x, int32_t y, uint8_t opacity);

#endif
