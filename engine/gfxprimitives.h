/* gfxprimitives.h - the module's drawing routines over 16-bit pixel buffers.

   One colour value per pixel, no blending. Every routine clips to its surface, ends for every
   size and coordinate (zero and negative included) and never writes outside the buffer; the
   surface itself (pixels, width, height) is trusted to describe one allocation. */
#ifndef GFXPRIMITIVES_H
#define GFXPRIMITIVES_H

#include <cstdint>

struct GfxSurface
{
    uint16_t *pixels;
    uint32_t width;
    uint32_t height;
};

struct GfxPoint
{
    int32_t x;
    int32_t y;
};

// Marker shapes; any other value draws the rounded square.
enum : uint8_t {
    GFX_MARKER_CIRCLE = 1,
    GFX_MARKER_TRIANGLE_UP = 3,
    GFX_MARKER_TRIANGLE_DOWN = 4,
    GFX_MARKER_TRIANGLE_LEFT = 5,
    GFX_MARKER_TRIANGLE_RIGHT = 6,
    GFX_MARKER_BOX_EMPTY = 7,
    GFX_MARKER_BOX_TICKED = 8,
    GFX_MARKER_BOX_CROSSED = 9
};

// Ellipses and quarter ellipses wider or higher than this draw nothing: their integer
// arithmetic and their step count stay bounded.
constexpr int32_t GFX_ELLIPSE_MAX_SIZE = 65535;

// Polygon fills use at most this many points.
constexpr int32_t GFX_POLYGON_MAX_POINTS = 64;

void gfxSetPixel(GfxSurface *s, uint32_t x, uint32_t y, uint16_t c);
// Pixels from min(x0, x1) up to but not including max(x0, x1) on row y.
void gfxHSpan(GfxSurface *s, int32_t x0, uint32_t y, int32_t x1, uint16_t c);
void gfxLine(GfxSurface *s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t thickness,
             uint16_t c);
void gfxPolyline(GfxSurface *s, const GfxPoint *points, int32_t n, int32_t thickness, uint16_t c);
void gfxFillPolygon(GfxSurface *s, const GfxPoint *points, int32_t n, uint16_t c);
void gfxFillTriangle(GfxSurface *s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                     int32_t y3, uint16_t c);
void gfxTriangle(GfxSurface *s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                 int32_t y3, int32_t thickness, uint16_t c);
// Outline covering columns x .. x + w and rows y .. y + h.
void gfxRoundRect(GfxSurface *s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t radius,
                  int32_t thickness, uint16_t c);
// Fills rows y .. y + h - 1 and columns x .. x + w.
void gfxFillRoundRect(GfxSurface *s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t radius,
                      uint16_t c);
// Quarter ellipse; angle 0 upper right, 90 upper left, 180 lower right, 270 lower left.
void gfxArc(GfxSurface *s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t angle,
            int32_t thickness, uint16_t c);
void gfxFillArc(GfxSurface *s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t angle,
                uint16_t c);
void gfxEllipse(GfxSurface *s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t thickness,
                uint16_t c);
void gfxFillEllipse(GfxSurface *s, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t c);
// Sets the pixels whose centres lie within r of (cx, cy).
void gfxFillDisc(GfxSurface *s, uint16_t c, float cx, float cy, float r);
// A colour of 0 leaves that part of the marker out.
void gfxMarker(GfxSurface *s, int32_t cx, int32_t cy, uint8_t size, uint8_t shape, uint16_t fill,
               uint16_t outline);

#endif
