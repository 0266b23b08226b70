/* gfxobjectframe.h - the rounded, framed background that most object types draw first over
   their whole buffer. The surface is trusted to describe its allocation. */
#ifndef GFXOBJECTFRAME_H
#define GFXOBJECTFRAME_H

#include "gfxprimitives.h"

#include <cstdint>

// Fills the surface's rectangle with rounded corners of min(width / 2, height / 2, radius) and
// outlines it one pixel thick; both colours in the buffer's pixel form.
void gfxDrawObjectFrame(GfxSurface *surface, uint8_t cornerRadius, uint16_t fill, uint16_t border);

#endif
