/*
 * Rasterises lines, discs, polygons, triangles, ellipses, quarter ellipses, rounded rectangles and
 * markers into a 16-bit pixel surface, one colour per pixel. Coordinates are widened to 64 bits,
 * and every write goes through span, fillRows, plot or gfxSetPixel, which check row and columns
 * against the surface before indexing. Compound shapes are built from simpler ones: triangles and
 * rounded-rectangle bodies become gfxFillPolygon calls, rounded corners use gfxArc and gfxFillArc
 * (which share ellipseWalk with the full ellipses), and lines of thickness 4 or more get
 * gfxFillDisc end caps. Nothing is kept between calls.
 */
#include "gfxprimitives.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// 2^40 lies far beyond any uint32 width or height, yet leaves room to add or subtract small
// amounts without overflowing int64.
constexpr int64_t kIntRange = int64_t(1) << 40;

// Float to integer without undefined conversions: NaN gives 0, the range is clamped far beyond
// any surface so that clipping still sees which side a value lies on.
int64_t toInt(float v)
{
    // Only NaN compares unequal to itself.
    if (!(v == v))
        return 0;
    if (v > float(kIntRange))
        return kIntRange;
    if (v < -float(kIntRange))
        return -kIntRange;
    // Truncates toward zero, so callers that need a particular rounding direction apply ceil or
    // floor first.
    return static_cast<int64_t>(v);
}

int32_t sat32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A surface without pixels, or with a zero width or height, draws nothing.
bool drawable(const GfxSurface *s) { return s && s->pixels && s->width > 0 && s->height > 0; }

// n copies of c from p. A pixel-at-a-time loop is what the compiler makes of std::fill over
// 16-bit values, so the run goes out in 32-byte blocks of the colour and only its tail singly.
void fillRun(uint16_t *p, size_t n, uint16_t c)
{
    // For n = 40, two memcpy calls cover 32 pixels and the tail loop writes the remaining 8.
    uint16_t block[16];
    for (uint16_t &b : block)
        b = c;
    for (; n >= 16; n -= 16, p += 16)
        memcpy(p, block, sizeof block);
    for (; n; --n)
        *p++ = c;
}

// Columns x0 up to but not including x1 on row y, clipped.
void span(GfxSurface *s, int64_t x0, int64_t y, int64_t x1, uint16_t c)
{
    // Reversed columns, or columns wholly off the surface, leave x0 >= x1 after clamping, so
    // nothing is written.
    if (y < 0 || y >= int64_t(s->height))
        return;
    x0 = std::max<int64_t>(x0, 0);
    x1 = std::min<int64_t>(x1, s->width);
    if (x0 < x1)
        fillRun(s->pixels + size_t(y) * s->width + size_t(x0), size_t(x1 - x0), c);
}

// Columns x0 up to but not including x1 on rows y0 to y1 inclusive, clipped.
void fillRows(GfxSurface *s, int64_t x0, int64_t x1, int64_t y0, int64_t y1, uint16_t c)
{
    // If y0 > y1 after clipping, the band lies wholly above or below the surface, and both the
    // fast path and the loop do nothing.
    y0 = std::max<int64_t>(y0, 0);
    y1 = std::min<int64_t>(y1, int64_t(s->height) - 1);
    // Whole rows lie back to back: one run covers them all.
    if (x0 <= 0 && x1 >= int64_t(s->width) && y0 <= y1) {
        fillRun(s->pixels + size_t(y0) * s->width, size_t(y1 - y0 + 1) * s->width, c);
        return;
    }
    for (int64_t y = y0; y <= y1; ++y)
        span(s, x0, y, x1, c);
}

void plot(GfxSurface *s, int64_t x, int64_t y, uint16_t c)
{
    if (x >= 0 && y >= 0 && x < int64_t(s->width) && y < int64_t(s->height))
        s->pixels[size_t(y) * s->width + size_t(x)] = c;
}

// Steps along the major axis before a coordinate moving by `step` from `from` enters 0 .. size - 1.
int64_t stepsToEnter(int64_t from, int64_t step, int64_t size)
{
    // For step +1 from -7 the result is 7; for step -1 from 105 with size 100 it is 6; a
    // coordinate already inside, or moving away from the surface, gives 0.
    return step > 0 ? std::max<int64_t>(0, -from) : std::max<int64_t>(0, from - (size - 1));
}

// Bresenham with both end points. The steps before the surface are jumped in one go (along
// the major axis every step moves, and the minor axis has moved round-half-up of the exact
// line), and the walk stops once it has left the surface for good, so that far-away end points
// cost nothing.
void thinLine(GfxSurface *s, int64_t x, int64_t y, int64_t x2, int64_t y2, uint16_t c)
{
    // dx, dy, sx and sy are the usual Bresenham magnitudes and directions, and err starts at dx -
    // dy.
    const int64_t dx = x2 > x ? x2 - x : x - x2;
    const int64_t dy = y2 > y ? y2 - y : y - y2;
    const int64_t sx = x2 > x ? 1 : -1;
    const int64_t sy = y2 > y ? 1 : -1;
    const int64_t w = s->width, h = s->height;
    int64_t err = dx - dy;
    const bool xMajor = dx >= dy;
    const int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    // skip is capped at major, so the jump never passes the end point.
    const int64_t skip = std::min(major, xMajor ? stepsToEnter(x, sx, w) : stepsToEnter(y, sy, h));
    if (skip > 0) {
        // This is skip · minor / major rounded half up. It is computed in 128 bits because
        // coordinate differences of up to about 2^32, multiplied together, overflow 64 bits.
        // Example: from (-10, 0) to (10, 5) on a surface starting at column 0, skip is 10 and
        // moved is (100 + 20) / 40 = 3, so the walk resumes at (0, 3).
        const int64_t moved = int64_t((__int128(2) * skip * minor + major) / (__int128(2) * major));
        const int64_t xs = xMajor ? skip : moved, ys = xMajor ? moved : skip;
        x += sx * xs;
        y += sy * ys;
        // err is rebuilt from the invariant err = dx · (1 + ys) - dy · (1 + xs), which each x step
        // (minus dy) and each y step (plus dx) preserves; in the example it is 20 · 4 - 5 · 11 =
        // 25.
        err = int64_t(__int128(dx) * (1 + ys) - __int128(dy) * (1 + xs));
    }
    for (;;) {
        // plot clips each point, so steps still off the surface on the minor axis cost only the
        // check.
        plot(s, x, y, c);
        if (x == x2 && y == y2)
            return;
        const int64_t e2 = 2 * err;
        if (e2 >= -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
        // Coordinates only move in the sx and sy directions, so once the walk is past the far edge
        // on either axis, the rest of the line cannot reach the surface.
        if ((sx > 0 && x >= w) || (sx < 0 && x < 0) || (sy > 0 && y >= h) || (sy < 0 && y < 0))
            return;
    }
}

// One region of the integer midpoint ellipse: from (0, r), stepping u every time and v when the
// error says so, while the slope stays below one. The other region is the same walk with the
// axes swapped.
template<typename Emit>
void ellipseRegion(int64_t a2, int64_t b2, int64_t r, Emit emit)
{
    // err is an integer midpoint decision: u advances on every pass, v steps inward only while err
    // is non-negative, and the loop ends once b2 · u exceeds a2 · v. Because it is a do-while, the
    // start point (0, r) is always emitted.
    int64_t u = 0, v = r, err = 2 * b2 + a2 * (1 - 2 * r);
    do {
        emit(u, v);
        if (err >= 0) {
            err += 4 * a2 * (1 - v);
            v -= 1;
        }
        err += b2 * (4 * u + 6);
        u += 1;
    } while (b2 * u <= a2 * v);
}

// Walks one quadrant of the integer midpoint ellipse for a box of w by h and hands every step
// (px, py) to emit. Sizes below 2 collapse the ellipse onto its axis, which the midpoint loops
// cannot draw (they would never end).
template<typename Emit>
void ellipseWalk(int64_t w, int64_t h, Emit emit)
{
    // rx and ry are half the size rounded up, and a2 and b2 are the squared half sizes rounded
    // down; a 10 by 6 box gives rx = 5, ry = 3, a2 = 25, b2 = 9.
    const int64_t rx = (w + 1) / 2, ry = (h + 1) / 2;
    const int64_t a2 = (w * w) / 4, b2 = (h * h) / 4;
    const bool thinW = w > -2 && w < 2;
    const bool thinH = h > -2 && h < 2;
    if (thinW || thinH) {
        // When both sizes are thin the result is the single point (0, 0); a thin width gives the
        // column (0, 0) to (0, ry), and a thin height the row (0, 0) to (rx, 0), stepping downward
        // for a negative radius. For example, w = 1 and h = -5 give ry = -2 and the points (0, 0),
        // (0, -1) and (0, -2).
        const int64_t n = thinW ? (thinH ? 0 : ry) : rx;
        const int64_t step = n < 0 ? -1 : 1;
        for (int64_t i = 0;; i += step) {
            if (thinW)
                emit(0, i);
            else
                emit(i, 0);
            if (i == n)
                return;
        }
    }
    // Past the thin case a2 and b2 are at least 1, so each region runs only when its radius is
    // non-negative; a size of -3 gives radius -1 and skips that region.
    if (a2 * ry >= 0)
        ellipseRegion(a2, b2, ry, [&](int64_t u, int64_t v) { emit(u, v); });
    if (rx * b2 >= 0)
        ellipseRegion(b2, a2, rx, [&](int64_t u, int64_t v) { emit(v, u); });
}

// 65535 squared is below 2^32, which keeps a2, b2 and the products in the error updates well
// inside int64.
bool ellipseSizeOk(int32_t w, int32_t h)
{
    return w >= -GFX_ELLIPSE_MAX_SIZE && w <= GFX_ELLIPSE_MAX_SIZE && h >= -GFX_ELLIPSE_MAX_SIZE
           && h <= GFX_ELLIPSE_MAX_SIZE;
}

bool arcArgsOk(int32_t w, int32_t h, int32_t angle)
{
    // Only the four quadrant angles, with both sizes at least 1, are drawn.
    return (angle == 0 || angle == 90 || angle == 180 || angle == 270) && w >= 1 && h >= 1
           && ellipseSizeOk(w, h);
}

// Screen point of a quarter-ellipse step for the given angle.
GfxPoint arcPoint(int64_t cx, int64_t cy, int64_t px, int64_t py, int32_t angle)
{
    // Angle 0 maps a step to (+px, -py), 90 to (-px, -py), 180 to (+px, +py) and 270 to (-px,
    // +py); the result is saturated to 32 bits.
    const int64_t sx = (angle == 0 || angle == 180) ? cx + px : cx - px;
    const int64_t sy = (angle == 0 || angle == 90) ? cy - py : cy + py;
    return GfxPoint{sat32(sx), sat32(sy)};
}

void fillTrianglePoints(GfxSurface *s, GfxPoint a, GfxPoint b, GfxPoint c, uint16_t colour)
{
    // Routing triangles through gfxFillPolygon gives them the polygon fill's row and column rules.
    const GfxPoint points[3] = {a, b, c};
    gfxFillPolygon(s, points, 3, colour);
}

} // namespace

void gfxSetPixel(GfxSurface *s, uint32_t x, uint32_t y, uint16_t c)
{
    // Unsigned coordinates rule out negatives, so one comparison per axis clips, and a zero width
    // or height fails it.
    if (s && s->pixels && x < s->width && y < s->height)
        s->pixels[size_t(y) * s->width + x] = c;
}

void gfxHSpan(GfxSurface *s, int32_t x0, uint32_t y, int32_t x1, uint16_t c)
{
    if (!drawable(s))
        return;
    // The order of the two ends does not matter, and the larger end is exclusive, so x0 == x1
    // draws nothing.
    span(s, std::min(x0, x1), y, std::max(x0, x1), c);
}

void gfxFillDisc(GfxSurface *s, uint16_t c, float cx, float cy, float r)
{
    // !(r > 0) also rejects a NaN radius.
    if (!drawable(s) || !(r > 0.0f))
        return;
    const int64_t h = s->height;
    // The rows taken are those whose centre y + 0.5 lies within r of cy. For cx = cy = 5.5 and r =
    // 2 that is rows 3 to 7; row 3 is a single pixel at column 5, and row 5 covers columns 3 to 7.
    const int64_t y0 = std::max<int64_t>(toInt(std::ceil(cy - r - 0.5f)), 0);
    int64_t y1 = toInt(std::floor(cy + r - 0.5f));
    if (y1 >= h)
        y1 = h - 1;
    for (int64_t y = y0; y <= y1; ++y) {
        const float d = float(y) + 0.5f - cy;
        const float q = r * r - d * d;
        // A negative q means the row centre lies outside the disc, so the row is skipped rather
        // than passed to sqrt.
        if (q >= 0.0f) {
            const float sq = std::sqrt(q);
            const int64_t c0 = toInt(std::ceil(cx - sq - 0.5f));
            const int64_t c1 = toInt(std::floor(cx + sq - 0.5f));
            if (c0 <= c1)
                span(s, c0, y, c1 + 1, c);
        }
    }
}

void gfxLine(GfxSurface *s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t thickness,
             uint16_t c)
{
    if (!drawable(s))
        return;
    const int64_t W = s->width, H = s->height;
    // A thickness of 0 or below is treated as 1. half is the number of pixels before the centre
    // line, and o shifts odd widths onto pixel centres; t = 3 gives half 1, o 0.5 and r 1.5.
    const int64_t t = thickness > 0 ? thickness : 1;
    const int64_t half = t >> 1;
    const float o = (t & 1) ? 0.5f : 0.0f;
    const float r = float(t) * 0.5f;

    // Rejects segments whose box, grown by half + 1 on every side, lies wholly off the surface;
    // the 64-bit sums keep inputs near INT32_MAX from wrapping.
    if (int64_t(std::max(x1, x2)) + half + 1 < 0 || int64_t(std::max(y1, y2)) + half + 1 < 0
        || int64_t(std::min(x1, x2)) - (half + 1) >= W
        || int64_t(std::min(y1, y2)) - (half + 1) >= H)
        return;

    // A zero-length line becomes a disc of diameter t when thickness is above 3, and a t by t
    // square otherwise; thickness 3 at (10, 10) fills columns and rows 9 to 11.
    if (x1 == x2 && y1 == y2) {
        if (thickness > 3)
            gfxFillDisc(s, c, float(x1) + o, float(y1) + o, r);
        else
            fillRows(s, int64_t(x1) - half, int64_t(x1) - half + t, int64_t(y1) - half,
                     int64_t(y1) - half + t - 1, c);
        return;
    }

    // Thicknesses of 0, 1 and below all take this path.
    if (thickness < 2) {
        // Straight thin lines set exactly the pixels Bresenham would, a row at a time.
        if (y1 == y2)
            fillRows(s, std::min(x1, x2), int64_t(std::max(x1, x2)) + 1, y1, y1, c);
        else if (x1 == x2)
            fillRows(s, x1, int64_t(x1) + 1, std::min(y1, y2), std::max(y1, y2), c);
        else
            thinLine(s, x1, y1, x2, y2, c);
        return;
    }

    // Axis-aligned thick lines are bands t pixels across, starting half a width before the centre
    // line; t = 4 at y1 = 20 covers rows 18 to 21.
    if (y1 == y2) {
        fillRows(s, std::min(x1, x2), int64_t(std::max(x1, x2)) + 1, int64_t(y1) - half,
                 int64_t(y1) - half + t - 1, c);
    } else if (x1 == x2) {
        fillRows(s, int64_t(x1) - half, int64_t(x1) - half + t, std::min(y1, y2),
                 std::max(y1, y2), c);
    } else {
        // The diagonal case fills the rectangle of width t around the segment. (kx, ky) is the
        // unit direction scaled by r, and the four corners are both end points moved by the
        // perpendicular (-ky, kx) and by its negative.
        const float ax = float(x1) + o, ay = float(y1) + o;
        const float bx = float(x2) + o, by = float(y2) + o;
        // The differences are taken in 64 bits so that x2 - x1 cannot overflow int32.
        const float dx = float(int64_t(x2) - x1), dy = float(int64_t(y2) - y1);
        // Both dx and dy are non-zero here, so the length is positive.
        const float inv = 1.0f / std::sqrt(dx * dx + dy * dy);
        const float kx = dx * inv * r, ky = dy * inv * r;
        const float px[4] = {ax - ky, bx - ky, bx + ky, ax + ky};
        const float py[4] = {ay + kx, by + kx, by - kx, ay - kx};
        const float minY = std::min(std::min(py[0], py[1]), std::min(py[2], py[3]));
        const float maxY = std::max(std::max(py[0], py[1]), std::max(py[2], py[3]));
        const int64_t row0 = std::max<int64_t>(toInt(std::ceil(minY - 0.5f)), 0);
        const int64_t row1 = std::min<int64_t>(toInt(std::floor(maxY - 0.5f)), H - 1);
        // Each row is sampled at its centre yc, intersected with the four rectangle edges, and
        // filled at the pixel centres between the leftmost and rightmost crossings.
        for (int64_t y = row0; y <= row1; ++y) {
            const float yc = float(y) + 0.5f;
            float least = 1e30f, greatest = -1e30f;
            for (int i = 0; i < 4; ++i) {
                const int j = (i + 3) & 3;
                // The half-open comparison counts a corner lying exactly at yc for only one of its
                // two edges and never selects a horizontal edge, so the division never sees py[i]
                // == py[j].
                if ((yc >= py[j]) != (yc >= py[i])) {
                    const float cross = px[j] + (yc - py[j]) / (py[i] - py[j]) * (px[i] - px[j]);
                    least = std::min(least, cross);
                    greatest = std::max(greatest, cross);
                }
            }
            if (least <= greatest) {
                const int64_t c0 = toInt(std::ceil(least - 0.5f));
                const int64_t c1 = toInt(std::floor(greatest - 0.5f));
                if (c0 <= c1)
                    span(s, c0, y, c1 + 1, c);
            }
        }
    }

    // Only lines of thickness 4 or more get round caps of radius r at both ends; thicknesses 2 and
    // 3 keep the flat ends of the band.
    if (thickness >= 4) {
        gfxFillDisc(s, c, float(x1) + o, float(y1) + o, r);
        gfxFillDisc(s, c, float(x2) + o, float(y2) + o, r);
    }
}

void gfxPolyline(GfxSurface *s, const GfxPoint *points, int32_t n, int32_t thickness, uint16_t c)
{
    if (!points || n < 2)
        return;
    // The path is open: n points give n - 1 segments, and the last point is not joined back to the
    // first.
    for (int32_t i = 0; i + 1 < n; ++i)
        gfxLine(s, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, thickness, c);
}

void gfxFillPolygon(GfxSurface *s, const GfxPoint *points, int32_t n, uint16_t c)
{
    if (!drawable(s) || !points || n < 1)
        return;
    // Points past GFX_POLYGON_MAX_POINTS are ignored, which also bounds the crossings buffer: each
    // edge adds at most one crossing per row, so k never exceeds 64.
    const int32_t m = std::min(n, GFX_POLYGON_MAX_POINTS);
    int64_t minX = 10000, minY = 10000, maxX = 0, maxY = 0;
    for (int32_t i = 0; i < m; ++i) {
        minX = std::min<int64_t>(minX, points[i].x);
        maxX = std::max<int64_t>(maxX, points[i].x);
        minY = std::min<int64_t>(minY, points[i].y);
        maxY = std::max<int64_t>(maxY, points[i].y);
    }
    if (minY > maxY)
        return;
    // Rows and columns outside the surface set nothing, so only the visible ones are walked.
    const int64_t row0 = std::max<int64_t>(minY, 0);
    const int64_t row1 = std::min<int64_t>(maxY, int64_t(s->height) - 1);
    int64_t cross[GFX_POLYGON_MAX_POINTS];
    for (int64_t y = row0; y <= row1; ++y) {
        int k = 0;
        for (int32_t i = 0, j = m - 1; i < m; j = i++) {
            const int64_t xi = points[i].x, yi = points[i].y;
            const int64_t xj = points[j].x, yj = points[j].y;
            // Rows are sampled at integer y with the half-open test, so horizontal edges never
            // qualify and the division has no zero divisor. For the triangle (0, 0), (10, 0), (0,
            // 10), row 5 yields crossings 0 and 5 and fills columns 0 to 4.
            if ((yi < y && y <= yj) || (yj < y && y <= yi))
                cross[k++] = toInt(float(xi) + float(y - yi) / float(yj - yi) * float(xj - xi));
        }
        // Once sorted, the crossings pair up as inside intervals (even-odd rule), and span leaves
        // out each right-hand crossing.
        std::sort(cross, cross + k);
        for (int p = 0; p + 1 < k; p += 2) {
            int64_t left = cross[p], right = cross[p + 1];
            // Later pairs lie further right, so once a pair starts at or past maxX + 1 the row is
            // done; otherwise each pair is clipped to the columns from minX up to maxX + 1.
            if (left >= maxX + 1)
                break;
            if (right > minX) {
                left = std::max(left, minX);
                right = std::min(right, maxX + 1);
                span(s, left, y, right, c);
            }
        }
    }
}

void gfxFillTriangle(GfxSurface *s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                     int32_t y3, uint16_t c)
{
    fillTrianglePoints(s, GfxPoint{x1, y1}, GfxPoint{x2, y2}, GfxPoint{x3, y3}, c);
}

void gfxTriangle(GfxSurface *s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                 int32_t y3, int32_t thickness, uint16_t c)
{
    // The third line closes the outline back to the first point.
    gfxLine(s, x1, y1, x2, y2, thickness, c);
    gfxLine(s, x2, y2, x3, y3, thickness, c);
    gfxLine(s, x3, y3, x1, y1, thickness, c);
}

void gfxArc(GfxSurface *s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t angle,
            int32_t thickness, uint16_t c)
{
    (void)thickness; // arcs are always one pixel wide
    if (!drawable(s) || !arcArgsOk(w, h, angle))
        return;
    // The centre is the box origin plus half the size rounded up; a 10 by 10 arc at (0, 0) centres
    // at (5, 5) with radius 5, and angle 0 then plots (5 + px, 5 - py).
    const int64_t cx = int64_t(x) + ((w + 1) >> 1), cy = int64_t(y) + ((h + 1) >> 1);
    ellipseWalk(w, h, [&](int64_t px, int64_t py) {
        const GfxPoint p = arcPoint(cx, cy, px, py, angle);
        plot(s, p.x, p.y, c);
    });
}

void gfxFillArc(GfxSurface *s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t angle,
                uint16_t c)
{
    if (!drawable(s) || !arcArgsOk(w, h, angle))
        return;
    // A quarter ellipse collapsed onto its axis has no inside; its outline is all there is.
    if (w < 2 || h < 2) {
        gfxArc(s, x, y, w, h, angle, 1, c);
        return;
    }
    // The arc is filled as a fan: each walk step adds the triangle from the centre to the previous
    // point and the new point. previous starts at the centre, so the first triangle is degenerate.
    const int64_t cx = int64_t(x) + ((w + 1) >> 1), cy = int64_t(y) + ((h + 1) >> 1);
    const GfxPoint centre{sat32(cx), sat32(cy)};
    GfxPoint previous = centre;
    ellipseWalk(w, h, [&](int64_t px, int64_t py) {
        const GfxPoint p = arcPoint(cx, cy, px, py, angle);
        fillTrianglePoints(s, centre, p, previous, c);
        previous = p;
    });
}

void gfxEllipse(GfxSurface *s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t thickness,
                uint16_t c)
{
    (void)thickness; // ellipse outlines are always one pixel wide
    if (!drawable(s) || !ellipseSizeOk(w, h))
        return;
    // Each step is mirrored into all four quadrants; points on the axes are plotted twice with the
    // same colour.
    const int64_t cx = int64_t(x) + (int64_t(w) + 1) / 2, cy = int64_t(y) + (int64_t(h) + 1) / 2;
    ellipseWalk(w, h, [&](int64_t px, int64_t py) {
        plot(s, cx + px, cy + py, c);
        plot(s, cx - px, cy + py, c);
        plot(s, cx + px, cy - py, c);
        plot(s, cx - px, cy - py, c);
    });
}

void gfxFillEllipse(GfxSurface *s, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t c)
{
    if (!drawable(s) || !ellipseSizeOk(w, h))
        return;
    const int64_t cx = int64_t(x) + (int64_t(w) + 1) / 2, cy = int64_t(y) + (int64_t(h) + 1) / 2;
    ellipseWalk(w, h, [&](int64_t px, int64_t py) {
        // Each step fills the two chords at cy + py and cy - py between cx - px and cx + px. min
        // and max keep each chord ordered when negative sizes make px negative, and rows hit again
        // are simply rewritten with the same colour.
        fillRows(s, std::min(cx - px, cx + px), std::max(cx - px, cx + px) + 1, cy + py, cy + py, c);
        fillRows(s, std::min(cx - px, cx + px), std::max(cx - px, cx + px) + 1, cy - py, cy - py, c);
    });
}

void gfxRoundRect(GfxSurface *s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t radius,
                  int32_t thickness, uint16_t c)
{
    // right and bottom are saturated, so the outline spans x .. x + w and y .. y + h.
    const int32_t right = sat32(int64_t(x) + w), bottom = sat32(int64_t(y) + h);
    // Without a radius the outline is four straight lines through the corners.
    if (radius <= 0) {
        gfxLine(s, x, y, right, y, thickness, c);
        gfxLine(s, x, bottom, right, bottom, thickness, c);
        gfxLine(s, x, y, x, bottom, thickness, c);
        gfxLine(s, right, y, right, bottom, thickness, c);
        return;
    }
    const int64_t rad = radius;
    // wi and hi are the straight parts, w - 2·radius and h - 2·radius, kept as 16-bit values. For
    // w = 40, h = 20 and radius 5 they are 30 and 10, so the top edge runs from x + 5 to x + 35.
    const int64_t wi = int16_t(int64_t(w) - 2 * rad), hi = int16_t(int64_t(h) - 2 * rad);
    gfxLine(s, sat32(x + rad), y, sat32(x + rad + wi), y, thickness, c);
    gfxLine(s, right, sat32(y + rad), right, sat32(y + rad + hi), thickness, c);
    gfxLine(s, sat32(x + rad), bottom, sat32(x + rad + wi), bottom, thickness, c);
    gfxLine(s, x, sat32(y + rad), x, sat32(y + rad + hi), thickness, c);
    const int32_t d = sat32(2 * rad);
    // Each corner box is 2·radius square. The upper-right one at x + wi centres on x + wi +
    // radius, which is where the top and right straight parts end: (x + 35, y + 5) in the example.
    gfxArc(s, sat32(x + wi), y, d, d, 0, thickness, c);
    gfxArc(s, x, y, d, d, 90, thickness, c);
    gfxArc(s, x, sat32(y + hi), d, d, 270, thickness, c);
    gfxArc(s, sat32(x + wi), sat32(y + hi), d, d, 180, thickness, c);
}

void gfxFillRoundRect(GfxSurface *s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t radius,
                      uint16_t c)
{
    if (!drawable(s))
        return;
    // A height of 0 or below draws nothing, while a negative width fills from x + w to x.
    if (radius <= 0) {
        if (h > 0)
            fillRows(s, std::min<int64_t>(x, int64_t(x) + w),
                     std::max<int64_t>(x, int64_t(x) + w) + 1, y, int64_t(y) + h - 1, c);
        return;
    }
    const int64_t rad = radius;
    const int64_t wi = int16_t(int64_t(w) - 2 * rad), hi = int16_t(int64_t(h) - 2 * rad);
    const int32_t xa = sat32(x + rad), xb = sat32(x + rad + wi);
    const int32_t ya = sat32(y + rad), yb = sat32(y + rad + hi);
    const int32_t right = sat32(int64_t(x) + w), bottom = sat32(int64_t(y) + h);
    // The twelve points trace a plus shape: the whole rectangle minus its four radius-sized corner
    // squares. When both straight parts are 0 or below, only the corners are drawn. For w = 40, h
    // = 20 and radius 5: xa = x + 5, xb = x + 35, ya = y + 5, yb = y + 15.
    if (wi > 0 || hi > 0) {
        const GfxPoint points[12] = {{x, ya},      {xa, ya},     {xa, y},      {xb, y},
                                     {xb, ya},     {right, ya},  {right, yb},  {xb, yb},
                                     {xb, bottom}, {xa, bottom}, {xa, yb},     {x, yb}};
        gfxFillPolygon(s, points, 12, c);
    }
    const int32_t d = sat32(2 * rad);
    // Quarter fans of size 2·radius, centred on xa or xb and ya or yb, fill the corner squares;
    // placing the right-hand boxes at xb - radius puts their centre on xb.
    gfxFillArc(s, sat32(xb - rad), y, d, d, 0, c);
    gfxFillArc(s, x, y, d, d, 90, c);
    gfxFillArc(s, x, sat32(yb - rad), d, d, 270, c);
    gfxFillArc(s, sat32(xb - rad), sat32(yb - rad), d, d, 180, c);
}

void gfxMarker(GfxSurface *s, int32_t cx, int32_t cy, uint8_t size, uint8_t shape, uint16_t fill,
               uint16_t outline)
{
    // tick and cross list polygon vertices as fractions of the marker size; they are scaled with
    // lround and offset from the box's top-left corner below.
    static const float tick[6][2] = {{0.194f, 0.478f}, {0.08f, 0.572f},  {0.359f, 0.926f},
                                     {0.923f, 0.283f}, {0.808f, 0.188f}, {0.36f, 0.709f}};
    static const float cross[12][2] = {{0.26f, 0.145f}, {0.145f, 0.26f}, {0.385f, 0.5f},
                                       {0.145f, 0.74f}, {0.26f, 0.855f}, {0.5f, 0.615f},
                                       {0.74f, 0.855f}, {0.855f, 0.74f}, {0.615f, 0.5f},
                                       {0.855f, 0.26f}, {0.74f, 0.145f}, {0.5f, 0.385f}};
    // The marker box runs from centre - size/2 to centre + size/2; size 11 at (20, 20) gives 15 to
    // 25.
    const int32_t sz = size, half = sz >> 1;
    const int32_t left = sat32(int64_t(cx) - half), top = sat32(int64_t(cy) - half);
    const int32_t right = sat32(int64_t(cx) + half), bottom = sat32(int64_t(cy) + half);

    GfxPoint tri[3];
    switch (shape) {
    case GFX_MARKER_CIRCLE:
        if (fill)
            gfxFillEllipse(s, left, top, sz, sz, fill);
        if (outline)
            gfxEllipse(s, left, top, sz, sz, 1, outline);
        return;
    // The triangle cases only set vertices and break out to the shared fill and outline after the
    // switch.
    case GFX_MARKER_TRIANGLE_UP:
        tri[0] = {left, bottom}, tri[1] = {cx, top}, tri[2] = {right, bottom};
        break;
    case GFX_MARKER_TRIANGLE_DOWN:
        tri[0] = {left, top}, tri[1] = {cx, bottom}, tri[2] = {right, top};
        break;
    case GFX_MARKER_TRIANGLE_LEFT:
        tri[0] = {left, cy}, tri[1] = {right, top}, tri[2] = {right, bottom};
        break;
    case GFX_MARKER_TRIANGLE_RIGHT:
        tri[0] = {left, top}, tri[1] = {right, cy}, tri[2] = {left, bottom};
        break;
    case GFX_MARKER_BOX_EMPTY:
    case GFX_MARKER_BOX_TICKED:
    case GFX_MARKER_BOX_CROSSED: {
        // Boxes need a fill colour. When set, the outline colour fills a square inset by 2, so the
        // fill colour shows as a 2-pixel frame, and the tick or cross polygon is then drawn in the
        // fill colour on top.
        if (!fill)
            return;
        gfxFillRoundRect(s, left, top, sz, sz, 4, fill);
        if (outline)
            gfxFillRoundRect(s, left + 2, top + 2, sz - 4, sz - 4, 4, outline);
        if (shape == GFX_MARKER_BOX_EMPTY)
            return;
        const float(*shapePoints)[2] = shape == GFX_MARKER_BOX_TICKED ? tick : cross;
        const int n = shape == GFX_MARKER_BOX_TICKED ? 6 : 12;
        GfxPoint points[12];
        for (int i = 0; i < n; ++i) {
            points[i].x = sat32(int64_t(std::lround(float(sz) * shapePoints[i][0])) + left);
            points[i].y = sat32(int64_t(std::lround(float(sz) * shapePoints[i][1])) + top);
        }
        gfxFillPolygon(s, points, n, fill);
        return;
    }
    // Every shape value not listed draws a rounded square of radius 3.
    default:
        if (fill)
            gfxFillRoundRect(s, left, top, sz, sz, 3, fill);
        if (outline)
            gfxRoundRect(s, left, top, sz, sz, 3, 1, outline);
        return;
    }
    if (fill)
        fillTrianglePoints(s, tri[0], tri[1], tri[2], fill);
    if (outline)
        gfxTriangle(s, tri[0].x, tri[0].y, tri[1].x, tri[1].y, tri[2].x, tri[2].y, 1, outline);
}
