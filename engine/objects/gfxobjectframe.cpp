/*
 * Paints an object's background by filling and then outlining the same rounded rectangle from 0,0
 * to width - 1,height - 1, so the one-pixel border lies over the fill's edge.
 */
#include "gfxobjectframe.h"

#include <algorithm>

void gfxDrawObjectFrame(GfxSurface *surface, uint8_t cornerRadius, uint16_t fill, uint16_t border)
{
    const int32_t w = int32_t(surface->width), h = int32_t(surface->height);
    const int32_t radius = std::min({w / 2, h / 2, int32_t(cornerRadius)});
    gfxFillRoundRect(surface, 0, 0, w - 1, h - 1, radius, fill);
    gfxRoundRect(surface, 0, 0, w - 1, h - 1, radius, 1, border);
}
