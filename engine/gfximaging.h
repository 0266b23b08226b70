/* gfximaging.h - whole-rectangle buffer operations: filling a rectangle with one 16-bit value
   and compositing one ARGB1555 picture onto another with an opacity.

   The surfaces and buffer sizes are trusted to describe their allocations; every coordinate
   and size is clipped, so nothing is written or read outside them. */
#ifndef GFXIMAGING_H
#define GFXIMAGING_H

#include "gfxprimitives.h"

#include <cstdint>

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
