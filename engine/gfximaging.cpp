#include "gfximaging.h"

#include <algorithm>

void gfxFillRect(uint16_t *pixels, uint32_t bufferWidth, uint32_t bufferHeight, uint32_t x,
                 uint32_t y, uint32_t width, uint32_t height, uint16_t value)
{
    if (!pixels || x >= bufferWidth || y >= bufferHeight)
        return;
    // 64-bit ends: a size near the u32 limit must not wrap round to a small rectangle.
    const uint64_t x1 = std::min<uint64_t>(uint64_t(x) + width, bufferWidth);
    const uint64_t y1 = std::min<uint64_t>(uint64_t(y) + height, bufferHeight);
    for (uint64_t row = y; row < y1; ++row)
        std::fill(pixels + row * bufferWidth + x, pixels + row * bufferWidth + x1, value);
}

void gfxCompositeImage(const GfxSurface *source, uint32_t sourceWidth, int32_t sourceHeight,
                       GfxSurface *destination, int32_t x, int32_t y, uint8_t opacity)
{
    if (opacity == 0 || sourceHeight < 1 || !source || !source->pixels || !destination
        || !destination->pixels)
        return;
    // The arguments limit the copy, the source surface bounds it: a width or height beyond the
    // source would read past its rows.
    const int64_t rows = std::min<int64_t>(sourceHeight, source->height);
    const int64_t columns = std::min<uint32_t>(sourceWidth, source->width);
    const int64_t r0 = std::max<int64_t>(0, -int64_t(y));
    const int64_t r1 = std::min<int64_t>(rows, int64_t(destination->height) - y);
    const int64_t c0 = std::max<int64_t>(0, -int64_t(x));
    const int64_t c1 = std::min<int64_t>(columns, int64_t(destination->width) - x);
    const uint32_t a = opacity, rest = 255 - a;
    for (int64_t r = r0; r < r1; ++r) {
        const uint16_t *from = source->pixels + r * source->width;
        uint16_t *to = destination->pixels + (y + r) * int64_t(destination->width) + x;
        for (int64_t c = c0; c < c1; ++c) {
            const uint32_t s = from[c];
            if (!(s & 0x8000))
                continue;
            const uint32_t d = to[c];
            const uint32_t red = (((s >> 10) & 31) * a + ((d >> 10) & 31) * rest) / 255;
            const uint32_t green = (((s >> 5) & 31) * a + ((d >> 5) & 31) * rest) / 255;
            const uint32_t blue = ((s & 31) * a + (d & 31) * rest) / 255;
            to[c] = uint16_t(0x8000 | (red << 10) | (green << 5) | blue);
        }
    }
}
