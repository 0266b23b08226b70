/*
 * Manages a fixed table of font slots and draws text with stb_truetype into 16-bit surfaces. Fonts
 * reach a slot through a reader that serves bytes from a whole-file copy, an open stream or a
 * borrowed buffer. bindRasteriser copies those bytes into a zero-padded buffer and checks the
 * tables, glyph outlines, character map and pair-positioning lookups against what the rasteriser
 * will read; only a slot that passes is marked loaded. gfxttf_Init puts the built-in resource font
 * in slot 0. Text calls find a loaded slot, measure with gfxttf_Layout, then rasterise each glyph
 * into a scratch cell and blend it into the target.
 */
#include "gfxttf.h"
#include "gfxfile.h"
#include "gfxobject.h"

#include <QByteArray>
#include <QResource>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// Indexed by slot number, with a null entry meaning free. Each non-null entry owns its FontSlot,
// its reader and its padded raster copy, and releaseSlot frees all of them.
FontSlot *gfxttf_slots[GFXTTF_SLOT_COUNT];

namespace {

// Zero bytes after the rasteriser's copy: more than the furthest any chain of 16-bit offsets,
// counts and indices can reach from a checked table anchor (about 656 KiB).
constexpr uint32_t kRasterPad = 1024 * 1024;
// Composite glyphs may nest this deep and expand to this many outline vertices; real fonts stay
// far below both, and the limits keep a crafted font from recursing or exploding.
constexpr int kMaxComponentDepth = 16;
constexpr int64_t kMaxGlyphVertices = 16384;
// Lookups plus pair-adjustment subtables that one kerning query walks through; real fonts use a
// few dozen, and the limit keeps a crafted font from making every glyph pair take seconds.
constexpr uint32_t kMaxKerningSteps = 8192;
// The rasteriser keeps outline coordinates in 16 bits, also after placing a composite's parts.
constexpr double kMinCoordinate = -32768.0;
constexpr double kMaxCoordinate = 32767.0;

// Copied with sizeof, so the terminator is carried into the slot name.
const char kBuiltinName[] = "BI";
const char kBuiltinResource[] = ":/fonts/JetBrainsMono-Medium.ttf";

// Big-endian reads with no bounds checks of their own.
uint16_t be16(const uint8_t *p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

struct Table
{
    uint32_t offset;
    uint32_t length;
};

// First table with the tag, as the rasteriser finds it; length 0 and offset 0 when absent.
Table findTable(const uint8_t *d, uint32_t fontStart, const char *tag)
{
    // The directory starts at fontStart + 12 with 16-byte records holding the tag, a checksum, the
    // offset at +8 and the length at +12; bindRasteriser has checked that every record lies inside
    // the font before this runs.
    const uint32_t count = be16(d + fontStart + 4);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *record = d + fontStart + 12 + 16 * i;
        if (memcmp(record, tag, 4) == 0)
            return Table{be32(record + 8), be32(record + 12)};
    }
    return Table{0, 0};
}

// The range of every coordinate of a glyph's outline vertices, control points included; empty
// (low above high) for a glyph without vertices.
struct Bounds
{
    // Low above high marks an empty box; the first add sets both ends.
    double minX = 1, maxX = 0, minY = 1, maxY = 0;
    bool empty() const { return minX > maxX; }
    void add(double x, double y)
    {
        if (empty()) {
            minX = maxX = x;
            minY = maxY = y;
            return;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

// Shared by the recursive walk over glyphs: the byte range of glyf, the loca layout, and for each
// glyph a memoised vertex count and the bounds of its placed outline. Each glyph is therefore
// checked once, however many composites use it.
struct GlyphCheck
{
    const uint8_t *d;
    uint32_t glyf;
    uint32_t glyfEnd;
    uint32_t loca;
    int locaFormat;
    int numGlyphs;
    std::vector<int64_t> vertices;   // -1 not yet checked, -2 being checked
    std::vector<Bounds> bounds;
};

// Format 0 stores half the offset in 16 bits and format 1 the full offset in 32, so a format-0
// entry of 0x0010 means byte 32. The sums are 64-bit so a huge entry cannot wrap past glyfEnd, and
// start and end are meaningful only when the result is true.
bool glyphRange(const GlyphCheck &c, int glyph, uint32_t *start, uint32_t *end)
{
    uint64_t g1, g2;
    if (c.locaFormat == 0) {
        g1 = uint64_t(be16(c.d + c.loca + glyph * 2)) * 2;
        g2 = uint64_t(be16(c.d + c.loca + glyph * 2 + 2)) * 2;
    } else {
        g1 = be32(c.d + c.loca + glyph * 4);
        g2 = be32(c.d + c.loca + glyph * 4 + 4);
    }
    *start = uint32_t(c.glyf + g1);
    *end = uint32_t(c.glyf + g2);
    return c.glyf + g1 <= c.glyfEnd && c.glyf + g2 <= c.glyfEnd;
}

// Walks a simple outline as the rasteriser does and returns the vertices it will allocate,
// or -1 when the outline runs past its glyph or would start more contours than it declares.
// The points' coordinates go into bounds, with 0 for the unused control points of lines.
int64_t simpleGlyphVertices(const uint8_t *d, uint32_t g, uint32_t end, int contours, Bounds *bounds)
{
    // The simple-glyph header is 10 bytes, followed by one end-point index per contour and then a
    // 16-bit instruction length, which must itself fit before end.
    uint64_t at = uint64_t(g) + 10 + 2 * uint64_t(contours);
    if (at + 2 > end)
        return -1;
    const uint8_t *endPts = d + g + 10;
    // The point count is the last end-point index plus one, so it is at most 65536.
    const int n = 1 + be16(endPts + contours * 2 - 2);
    at += 2 + be16(d + at);
    std::vector<uint8_t> flags(static_cast<size_t>(n));
    uint8_t flag = 0, repeat = 0;
    // Bit 3 of a flag means the next byte repeats the flag that many more times; every flag or
    // repeat byte must lie before end.
    for (int i = 0; i < n; ++i) {
        if (repeat == 0) {
            if (at >= end)
                return -1;
            flag = d[at++];
            if (flag & 8) {
                if (at >= end)
                    return -1;
                repeat = d[at++];
            }
        } else {
            --repeat;
        }
        flags[size_t(i)] = flag;
    }
    const uint64_t coordinates = at;
    // The first pass sizes the coordinate arrays without reading them: a short coordinate takes 1
    // byte, a long one 2, and a non-short one with the same bit set repeats the previous value and
    // takes none. Only when the total fits does the second pass read.
    for (int axis = 0; axis < 2; ++axis) {
        const uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
        for (int i = 0; i < n; ++i) {
            if (flags[size_t(i)] & shortBit)
                at += 1;
            else if (!(flags[size_t(i)] & sameBit))
                at += 2;
        }
    }
    if (at > end)
        return -1;
    // The coordinates as the rasteriser decodes them: deltas summed, each point cut to 16 bits.
    std::vector<int16_t> xs(static_cast<size_t>(n));
    at = coordinates;
    for (int axis = 0; axis < 2; ++axis) {
        const uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
        int32_t v = 0;
        for (int i = 0; i < n; ++i) {
            const uint8_t f = flags[size_t(i)];
            if (f & shortBit) {
                // For short coordinates the same bit gives the sign: when set the byte is added,
                // when clear it is subtracted.
                v += (f & sameBit) ? d[at] : -int32_t(d[at]);
                at += 1;
            } else if (!(f & sameBit)) {
                v += int16_t(be16(d + at));
                at += 2;
            }
            if (axis == 0)
                xs[size_t(i)] = int16_t(v);
            else
                bounds->add(xs[size_t(i)], int16_t(v));
        }
    }
    bounds->add(0, 0);
    // Each contour starts at nextMove, which is set from the previous end-point index, so
    // unordered end points can start more contours than declared, and that fails. A contour
    // opening on an off-curve point needs a following point; when that point is on-curve it
    // becomes the start and is skipped.
    int started = 0, j = 0, nextMove = 0;
    for (int i = 0; i < n; ++i) {
        if (nextMove != i)
            continue;
        if (++started > contours)
            return -1;
        if (!(flags[size_t(i)] & 1)) {
            if (i + 1 >= n)
                return -1;
            if (flags[size_t(i) + 1] & 1)
                ++i;
        }
        nextMove = 1 + be16(endPts + j * 2);
        ++j;
    }
    // n points plus two per contour; 4 points in 1 contour give 6.
    return int64_t(n) + 2 * int64_t(contours);
}

// Places a component's vertices as the rasteriser does (its 2 x 2 matrix, each axis scaled by
// the length of its matrix column, then the offset) and adds where they land to bounds. False
// when a placed coordinate would not fit the rasteriser's 16 bits.
bool placeComponent(const uint8_t *d, uint16_t flags, uint64_t arguments, uint64_t transform,
                    const Bounds &part, Bounds *bounds)
{
    // m holds the 2 x 2 matrix in m[0..3] and the offset in m[4..5]; flag bit 0 selects 16-bit
    // over 8-bit offsets.
    double m[6] = {1, 0, 0, 1, 0, 0};
    if (flags & 1) {
        m[4] = int16_t(be16(d + arguments));
        m[5] = int16_t(be16(d + arguments + 2));
    } else {
        m[4] = int8_t(d[arguments]);
        m[5] = int8_t(d[arguments + 1]);
    }
    // F2Dot14 values: 0x4000 is 1.0 and 0xC000 is -1.0.
    auto f2dot14 = [d](uint64_t at) { return int16_t(be16(d + at)) / 16384.0; };
    // Bit 3 gives one scale, bit 6 separate x and y scales and bit 7 a full matrix, tested in that
    // order.
    if (flags & (1 << 3)) {
        m[0] = m[3] = f2dot14(transform);
    } else if (flags & (1 << 6)) {
        m[0] = f2dot14(transform);
        m[3] = f2dot14(transform + 2);
    } else if (flags & (1 << 7)) {
        for (int i = 0; i < 4; ++i)
            m[i] = f2dot14(transform + 2 * uint64_t(i));
    }
    // Each axis is then scaled by the length of its column; a uniform scale of 0.5 gives sx = sy =
    // 0.5, so a point lands at 0.5 · (0.5 · x + offset).
    const double sx = std::sqrt(m[0] * m[0] + m[1] * m[1]);
    const double sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
    // A linear map takes its extremes over a box at the box's corners.
    for (const double x : {part.minX, part.maxX}) {
        for (const double y : {part.minY, part.maxY}) {
            const double px = sx * (m[0] * x + m[2] * y + m[4]);
            const double py = sy * (m[1] * x + m[3] * y + m[5]);
            if (px < kMinCoordinate || px > kMaxCoordinate || py < kMinCoordinate || py > kMaxCoordinate)
                return false;
            bounds->add(px, py);
        }
    }
    return true;
}

int64_t glyphVertices(GlyphCheck &c, int glyph, int depth)
{
    // Component indices past the glyph count contribute no vertices.
    if (glyph >= c.numGlyphs)
        return 0;
    if (c.vertices[size_t(glyph)] >= 0)
        return c.vertices[size_t(glyph)];
    // -2 marks a glyph whose components are being walked, so a component cycle fails here, as does
    // nesting deeper than kMaxComponentDepth.
    if (c.vertices[size_t(glyph)] == -2 || depth > kMaxComponentDepth)
        return -1;
    uint32_t g, end;
    if (!glyphRange(c, glyph, &g, &end))
        return -1;
    int64_t total = 0;
    Bounds bounds;
    // An empty range is a glyph with no outline, giving 0 vertices and empty bounds, as does a
    // contour count of 0; a non-empty range must hold the 10-byte header.
    if (g != end) {
        if (g > end || uint64_t(g) + 10 > end)
            return -1;
        const int contours = int16_t(be16(c.d + g));
        if (contours > 0) {
            total = simpleGlyphVertices(c.d, g, end, contours, &bounds);
        } else if (contours < 0) {
            // The glyph is marked before recursing so a cycle back to it is detected; early
            // returns of -1 leave the mark, and the whole check fails anyway.
            c.vertices[size_t(glyph)] = -2;
            uint64_t at = uint64_t(g) + 10;
            bool more = true;
            while (more && total >= 0) {
                if (at + 4 > end)
                    return -1;
                const uint16_t flags = be16(c.d + at);
                const uint16_t component = be16(c.d + at + 2);
                // Only components placed by x and y offsets (flag bit 1) are accepted; components
                // aligned by point numbers fail.
                if (!(flags & 2))
                    return -1;
                const uint64_t arguments = at + 4;
                // The offsets take 4 bytes with flag bit 0 and 2 bytes otherwise; the transform
                // that follows takes 2, 4 or 8 bytes according to flag bits 3, 6 and 7.
                at += 4 + ((flags & 1) ? 4 : 2);
                const uint64_t transform = at;
                if (flags & (1 << 3))
                    at += 2;
                else if (flags & (1 << 6))
                    at += 4;
                else if (flags & (1 << 7))
                    at += 8;
                if (at > end)
                    return -1;
                // Once this returns non-negative, the component's count and bounds are final, and
                // placeComponent reads those bounds.
                const int64_t part = glyphVertices(c, component, depth + 1);
                total = part < 0 ? -1 : total + part;
                if (total > kMaxGlyphVertices)
                    total = -1;
                if (part > 0 && !placeComponent(c.d, flags, arguments, transform,
                                                c.bounds[size_t(component)], &bounds))
                    total = -1;
                // Flag bit 5 says another component record follows.
                more = flags & (1 << 5);
            }
        }
    }
    if (total < 0 || total > kMaxGlyphVertices)
        return -1;
    c.vertices[size_t(glyph)] = total;
    c.bounds[size_t(glyph)] = bounds;
    return total;
}

bool glyphsUsable(const stbtt_fontinfo &info, const uint8_t *d, uint32_t size, Table glyf,
                  Table loca)
{
    // Only the two known loca formats are accepted.
    if (info.indexToLocFormat < 0 || info.indexToLocFormat > 1 || info.numGlyphs < 0)
        return false;
    const uint64_t entry = info.indexToLocFormat == 0 ? 2 : 4;
    // loca needs numGlyphs + 1 entries; 100 glyphs in format 0 need 202 bytes.
    if ((uint64_t(info.numGlyphs) + 1) * entry > loca.length)
        return false;
    // glyfEnd is capped at the font size.
    GlyphCheck c{d, glyf.offset, uint32_t(std::min<uint64_t>(uint64_t(glyf.offset) + glyf.length, size)),
                 loca.offset, info.indexToLocFormat, info.numGlyphs,
                 std::vector<int64_t>(size_t(info.numGlyphs), -1),
                 std::vector<Bounds>(size_t(info.numGlyphs))};
    // The font is refused if any single glyph fails.
    for (int glyph = 0; glyph < info.numGlyphs; ++glyph)
        if (glyphVertices(c, glyph, 0) < 0)
            return false;
    return true;
}

bool characterMapUsable(const uint8_t *d, uint32_t size, uint32_t indexMap)
{
    if (indexMap >= size)
        return false;
    switch (be16(d + indexMap)) {
    case 0: case 4: case 6:
        return true;
    case 12: case 13:
        // Formats 12 and 13 hold a 32-bit group count at offset 12 and 12-byte groups from offset
        // 16, which must fit in the font; 10 groups need 136 bytes. Formats 0, 4 and 6 pass
        // without further checks, and every other format fails.
        return uint64_t(indexMap) + 16 + 12 * uint64_t(be32(d + indexMap + 12)) <= size;
    default:
        return false;
    }
}

// The class matrix of pair positioning is indexed by 32-bit products; every other read of the
// positioning lookups stays within the padding. Every kerning query walks all lookups and every
// subtable of the pair-adjustment ones, so their number is bounded too.
bool positioningUsable(const uint8_t *d, uint32_t size, uint32_t gpos)
{
    if (!gpos)
        return true;
    const uint8_t *table = d + gpos;
    // Only version 1.0 tables are examined; any other version passes.
    if (be16(table) != 1 || be16(table + 2) != 0)
        return true;
    const uint8_t *lookupList = table + be16(table + 8);
    const int lookups = be16(lookupList);
    // steps counts every lookup plus every subtable of the type-2 (pair adjustment) lookups;
    // counting stops once the total is over the limit.
    uint32_t steps = uint32_t(lookups);
    for (int i = 0; i < lookups && steps <= kMaxKerningSteps; ++i) {
        const uint8_t *lookup = lookupList + be16(lookupList + 2 + 2 * i);
        if (be16(lookup) == 2)
            steps += be16(lookup + 4);
    }
    if (steps > kMaxKerningSteps)
        return false;
    for (int i = 0; i < lookups; ++i) {
        const uint8_t *lookup = lookupList + be16(lookupList + 2 + 2 * i);
        if (be16(lookup) != 2)
            continue;
        const int subtables = be16(lookup + 4);
        for (int k = 0; k < subtables; ++k) {
            const uint8_t *sub = lookup + be16(lookup + 6 + 2 * k);
            // Only format-2 pair subtables with value formats 4 and 0 have their class matrix
            // checked.
            if (be16(sub) != 2 || be16(sub + 4) != 4 || be16(sub + 6) != 0)
                continue;
            // The size is a 16-byte header plus 2 bytes per class pair; class counts of 10 and 20
            // give 416 bytes from the subtable start.
            const uint64_t matrix = 16 + 2 * uint64_t(be16(sub + 12)) * be16(sub + 14);
            if (uint64_t(sub - d) + matrix > size)
                return false;
        }
    }
    return true;
}

// Checks the font behind the slot's reader and binds the rasteriser to a padded copy of it.
uint32_t bindRasteriser(FontSlot *slot)
{
    GFXTTF_IO_t *io = &slot->io;
    const uint32_t size = io->size;
    // Fewer than 12 bytes cannot hold the table directory header.
    if (io->mode == GFXTTF_IO_CLOSED || size < 12)
        return GFX_ERR_FILE_FORMAT;
    // Keeps size + kRasterPad inside 32 bits.
    if (size > UINT32_MAX - kRasterPad)
        return GFX_ERR_NO_MEMORY;
    // calloc zeroes the padding that follows the font bytes.
    uint8_t *d = static_cast<uint8_t *>(calloc(size_t(size) + kRasterPad, 1));
    if (!d)
        return GFX_ERR_NO_MEMORY;
    gfxttf_IoRead(io, d, size, 0);

    // Offset of the first font as stb_truetype reports it, collections included; it is negative on
    // failure.
    const int fontStart = stbtt_GetFontOffsetForIndex(d, 0);
    bool ok = fontStart >= 0 && uint32_t(fontStart) <= size - 12;
    if (ok) {
        const uint64_t count = be16(d + fontStart + 4);
        // The directory records must fit, and each table's offset plus length, summed in 64 bits,
        // must end inside the font.
        ok = uint64_t(fontStart) + 12 + 16 * count <= size;
        for (uint64_t i = 0; ok && i < count; ++i) {
            const uint8_t *record = d + fontStart + 12 + 16 * i;
            ok = uint64_t(be32(record + 8)) + be32(record + 12) <= size;
        }
    }
    Table glyf{0, 0}, loca{0, 0};
    if (ok) {
        glyf = findTable(d, uint32_t(fontStart), "glyf");
        loca = findTable(d, uint32_t(fontStart), "loca");
        // An offset of 0 counts as absent, so fonts without glyf and loca outlines are refused.
        ok = glyf.offset && loca.offset;
    }
    ok = ok && stbtt_InitFont(&slot->info, d, fontStart);
    if (ok) {
        const stbtt_fontinfo &info = slot->info;
        // hhea must give at least one horizontal metric (offset 34), and ascender (offset 4) minus
        // descender (offset 6) must be positive, since stbtt_ScaleForPixelHeight divides by it.
        ok = characterMapUsable(d, size, uint32_t(info.index_map))
             && glyphsUsable(info, d, size, glyf, loca)
             && be16(d + info.hhea + 34) >= 1
             && int16_t(be16(d + info.hhea + 4)) - int16_t(be16(d + info.hhea + 6)) > 0
             && positioningUsable(d, size, uint32_t(info.gpos));
    }
    // On failure slot->raster is left as it was, and the caller releases the slot.
    if (!ok) {
        free(d);
        return GFX_ERR_FILE_FORMAT;
    }
    // From here the slot owns the padded copy, and releaseSlot frees it.
    slot->raster = d;
    return GFX_OK;
}

void releaseSlot(uint8_t slot)
{
    FontSlot *font = gfxttf_slots[slot];
    if (!font)
        return;
    // Closing the reader frees a whole-file copy or closes a stream; a borrowed buffer is left
    // alone.
    gfxttf_IoClose(&font->io);
    free(font->raster);
    free(font);
    gfxttf_slots[slot] = nullptr;
}

FontSlot *usableSlot(uint8_t slot)
{
    // Only slots marked loaded, which is set after bindRasteriser succeeds, are returned.
    if (slot >= GFXTTF_SLOT_COUNT || !gfxttf_slots[slot] || gfxttf_slots[slot]->loaded != 1)
        return nullptr;
    return gfxttf_slots[slot];
}

// Calls visit(glyph, previous glyph or 0) for every character the font draws; a character
// without a glyph is skipped and breaks the pair with its neighbours.
template<typename Visit>
void forEachGlyph(const FontSlot *font, const void *text, uint16_t length, uint8_t utf16, Visit visit)
{
    const uint8_t *bytes = static_cast<const uint8_t *>(text);
    // length counts bytes, and UTF-16 text is read as little-endian code units, so "AB" takes 4
    // bytes and gives 2 codes; an odd last byte is ignored.
    const int count = utf16 ? length / 2 : length;
    int previous = 0;
    for (int i = 0; i < count; ++i) {
        const int code = utf16 ? bytes[2 * i] | bytes[2 * i + 1] << 8 : bytes[i];
        int glyph = stbtt_FindGlyphIndex(&font->info, code);
        // Out-of-range glyph indices become 0 and are treated as missing.
        if (glyph < 0 || glyph >= font->info.numGlyphs)
            glyph = 0;
        if (glyph)
            visit(glyph, previous);
        // previous becomes 0 after a missing glyph, so no kerning is applied across it.
        previous = glyph;
    }
}

int advanceOf(const FontSlot *font, int glyph)
{
    int advance, bearing;
    stbtt_GetGlyphHMetrics(&font->info, glyph, &advance, &bearing);
    // The advance is in font units; callers scale it.
    return advance;
}

int32_t wrapDifference(int64_t high, int64_t low)
{
    // The difference is cut to 32 bits, and negative results become 0. With no glyphs the
    // sentinels give INT32_MIN - INT32_MAX, whose low 32 bits are 1.
    const int32_t d = int32_t(uint32_t(uint64_t(high - low)));
    return d < 0 ? 0 : d;
}

// 13 becomes 16, and multiples of 4 stay as they are.
int64_t roundUp4(int32_t v) { return (int64_t(v) + 3) & ~int64_t(3); }

uint16_t blend(uint16_t d, uint8_t coverage, uint16_t colour)
{
    // Coverage from 0 to 255 becomes a weight from 0 to 31; 128 gives 16, an even mix.
    const int w = coverage >> 3;
    // At full weight the pixel is replaced by the colour converted to ARGB1555.
    if (w == 31)
        return gfxRgb565ToArgb1555(colour);
    // The target pixel is read as ARGB1555 (red at bit 10, green at 5) and the colour as RGB565
    // (red at 11, the top five green bits at 6); the result always has the opaque bit set.
    const int r = (((d >> 10) & 31) * (32 - w) + ((colour >> 11) & 31) * w) >> 5;
    const int g = (((d >> 5) & 31) * (32 - w) + ((colour >> 6) & 31) * w) >> 5;
    const int b = ((d & 31) * (32 - w) + (colour & 31) * w) >> 5;
    return uint16_t(0x8000 | r << 10 | g << 5 | b);
}

} // namespace

// The font lives in a resource of this static library, which has to be registered by hand.
static QByteArray builtinFontBytes()
{
    // Built once per process, with the resource registered on first use. Each returned QByteArray
    // shares the static's data, so pointers into it stay valid for the life of the process.
    static const QByteArray bytes = [] {
        Q_INIT_RESOURCE(builtinfont);
        return QResource(QString::fromLatin1(kBuiltinResource)).uncompressedData();
    }();
    return bytes;
}

uint32_t gfxttf_Init()
{
    // Every slot is released first, so calling this again resets the table to just the built-in
    // font.
    for (uint8_t slot = 0; slot < GFXTTF_SLOT_COUNT; ++slot)
        releaseSlot(slot);
    FontSlot *font = static_cast<FontSlot *>(calloc(1, sizeof(FontSlot)));
    // Allocation and binding failures still report GFX_OK, leaving slot 0 empty.
    if (!font)
        return GFX_OK;
    memcpy(font->name, kBuiltinName, sizeof(kBuiltinName));
    const QByteArray bytes = builtinFontBytes();
    gfxttf_IoOpenBuffer(reinterpret_cast<const uint8_t *>(bytes.constData()), uint32_t(bytes.size()),
                        &font->io);
    // Stored before binding so that releaseSlot(0) can free it on failure.
    gfxttf_slots[0] = font;
    if (bindRasteriser(font) != GFX_OK) {
        releaseSlot(0);
        return GFX_OK;
    }
    font->loaded = 1;
    return GFX_OK;
}

uint32_t gfxttf_LoadSlot(uint8_t slot, uint8_t options, const char *modulePath)
{
    if (slot >= GFXTTF_SLOT_COUNT)
        return GFX_ERR_UNKNOWN;
    // A slot is refused while it holds any font.
    if (gfxttf_slots[slot])
        return GFX_ERR_FONT_SLOT_IN_USE;
    FontSlot *font = static_cast<FontSlot *>(calloc(1, sizeof(FontSlot)));
    if (!font)
        return GFX_ERR_NO_MEMORY;
    // Registered before opening, so releaseSlot cleans up the reader, raster and record on every
    // failure path.
    gfxttf_slots[slot] = font;
    // At most GFXTTF_NAME_SIZE - 1 bytes are copied and calloc zeroed the rest, so the name stays
    // terminated.
    if (modulePath)
        strncpy(font->name, modulePath, GFXTTF_NAME_SIZE - 1);
    font->options = options;
    // With the stream option the font is read through the open file; otherwise the whole file is
    // first copied into memory.
    uint32_t status = (options & GFXTTF_OPT_STREAM) ? gfxttf_IoOpenStream(modulePath, &font->io)
                                                    : gfxttf_IoOpenFile(modulePath, &font->io);
    if (status == GFX_OK)
        status = bindRasteriser(font);
    if (status != GFX_OK) {
        releaseSlot(slot);
        return status;
    }
    font->loaded = 1;
    return GFX_OK;
}

uint32_t gfxttf_UnloadSlot(uint8_t slot)
{
    // Slot 0, which holds the built-in font, cannot be unloaded here.
    if (slot == 0 || slot >= GFXTTF_SLOT_COUNT)
        return GFX_ERR_UNKNOWN;
    if (!usableSlot(slot))
        return GFX_ERR_FONT_NOT_LOADED;
    releaseSlot(slot);
    return GFX_OK;
}

bool gfxttf_SlotLoaded(uint8_t slot) { return usableSlot(slot) != nullptr; }

const char *gfxttf_SlotName(uint8_t slot)
{
    // Returns the name for any occupied slot, without checking the loaded mark.
    return slot < GFXTTF_SLOT_COUNT && gfxttf_slots[slot] ? gfxttf_slots[slot]->name : nullptr;
}

TextLayout gfxttf_Layout(FontSlot *slot, const void *text, uint16_t length, uint8_t utf16,
                         float scale)
{
    // The sentinels start every minimum above, and every maximum below, any real value. left and
    // right follow the glyph boxes moved along the pen and give the ink width; boxLeft and
    // boxRight cover the widest unmoved glyph box, which sizes the drawing cell.
    int64_t left = INT32_MAX, top = INT32_MAX, boxLeft = INT32_MAX;
    int64_t right = INT32_MIN, bottom = INT32_MIN, boxRight = INT32_MIN;
    int64_t pen = 0;
    forEachGlyph(slot, text, length, utf16, [&](int glyph, int previous) {
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBoxSubpixel(&slot->info, glyph, scale, scale, 0, 0, &x0, &y0, &x1, &y1);
        boxLeft = std::min<int64_t>(boxLeft, x0);
        boxRight = std::max<int64_t>(boxRight, x1);
        top = std::min<int64_t>(top, y0);
        bottom = std::max<int64_t>(bottom, y1);
        left = std::min(left, x0 + pen);
        right = std::max(right, x1 + pen);
        int advance = advanceOf(slot, glyph);
        if (previous)
            advance += stbtt_GetGlyphKernAdvance(&slot->info, previous, glyph);
        // Each scaled advance, kerning included, is rounded up to a whole pixel, so 610 units at
        // scale 0.02 advance 13 pixels; DrawText instead keeps the fraction for subpixel
        // placement.
        pen = int64_t(float(pen) + std::ceil(float(advance) * scale));
    });
    TextLayout layout;
    layout.width = wrapDifference(right, left);
    layout.height = wrapDifference(bottom, top);
    layout.left = int32_t(left);
    layout.top = int32_t(top);
    layout.cellWidth = wrapDifference(boxRight, boxLeft);
    // The cell is as tall as the whole text.
    layout.cellHeight = layout.height;
    return layout;
}

uint32_t gfxttf_TextExtent(uint8_t slot, const void *text, uint16_t length, uint8_t utf16,
                           uint8_t pixelHeight, uint32_t *width, uint32_t *height)
{
    FontSlot *font = usableSlot(slot);
    if (!font)
        return GFX_ERR_FONT_NOT_LOADED;
    const TextLayout layout = gfxttf_Layout(font, text, length, utf16,
                                            stbtt_ScaleForPixelHeight(&font->info, pixelHeight));
    // Either output pointer may be null.
    if (width)
        *width = uint32_t(layout.width);
    if (height)
        *height = uint32_t(layout.height);
    return GFX_OK;
}

uint32_t gfxttf_DrawText(uint8_t slot, const void *text, uint16_t length, uint8_t utf16,
                         uint8_t pixelHeight, uint32_t flags, uint16_t colour, int32_t x,
                         int32_t y, GfxSurface *target)
{
    FontSlot *font = usableSlot(slot);
    if (!font)
        return GFX_ERR_FONT_NOT_LOADED;
    const float scale = stbtt_ScaleForPixelHeight(&font->info, pixelHeight);
    // The top of the "8" box, which is negative above the baseline, serves as the reference height
    // for vertical centring.
    const int32_t reference = gfxttf_Layout(font, "8", 1, 0, scale).top;
    const TextLayout layout = gfxttf_Layout(font, text, length, utf16, scale);
    const int64_t W = roundUp4(layout.width), H = roundUp4(layout.height);
    const int64_t CW = roundUp4(layout.cellWidth), CH = roundUp4(layout.cellHeight);
    // The target must hold the layout rounded up to multiples of 4, and the scratch cell must fit
    // within GFXTTF_MAX_CELL_BYTES.
    if (!target || !target->pixels || target->width < W || target->height < H
        || CW * CH > GFXTTF_MAX_CELL_BYTES)
        return GFX_ERR_GFX_SIZE;
    if (W == 0 || H == 0 || CW == 0 || CH == 0)
        return GFX_ERR_UNKNOWN;

    int64_t px = x, py = y;
    // With no flags, or with the left flag, x is the left edge; centre takes precedence over
    // right.
    if (flags != 0 && !(flags & GFXTTF_ALIGN_LEFT)) {
        if (flags & GFXTTF_ALIGN_CENTER)
            px -= W >> 1;
        else if (flags & GFXTTF_ALIGN_RIGHT)
            px -= W;
    }
    // With no flags or with the middle flag, py moves by half the reference height, so a reference
    // of -20 moves it down by 10; the top flag moves it down by the rounded height, and other
    // flags leave it. py is then the baseline that glyph boxes are offset from by y0.
    if (flags == 0)
        py -= reference / 2;
    else if (flags & GFXTTF_ALIGN_TOP)
        py += H;
    else if (flags & GFXTTF_ALIGN_MIDDLE)
        py -= reference / 2;
    // Negative start points are clamped to 0 instead of clipping the text.
    px = std::max<int64_t>(px, 0);
    py = std::max<int64_t>(py, 0);

    uint8_t *cell = static_cast<uint8_t *>(gfxMalloc(size_t(CW * CH)));
    if (!cell)
        return GFX_ERR_NO_MEMORY;
    float pen = 0.0f;
    forEachGlyph(font, text, length, utf16, [&](int glyph, int previous) {
        if (previous)
            pen += float(stbtt_GetGlyphKernAdvance(&font->info, previous, glyph)) * scale;
        // whole is the pixel part of the pen position, and shift is the fraction passed to the
        // rasteriser.
        const float whole = std::floor(pen), shift = pen - whole;
        // Cleared for each glyph because a smaller glyph does not overwrite all of the previous
        // one's pixels.
        memset(cell, 0, size_t(CW * CH));
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBoxSubpixel(&font->info, glyph, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
        // The bitmap is cut to the cell, which the layout sized to the widest glyph box and the
        // whole text height.
        const int64_t gw = std::min<int64_t>(x1 - x0, CW), gh = std::min<int64_t>(y1 - y0, CH);
        if (gw > 0 && gh > 0)
            stbtt_MakeGlyphBitmapSubpixel(&font->info, cell, int(gw), int(gh), int(CW), scale,
                                          scale, shift, 0, glyph);
        // Columns and rows are clamped at 0, which shifts a glyph that would start off the left or
        // top edge.
        const int64_t column = std::max<int64_t>(x0 + int64_t(whole) + px, 0);
        const int64_t row = std::max<int64_t>(py + y0, 0);
        // Rows and columns stop at the target's bottom and right edges.
        for (int64_t r = 0; r < gh && row + r < int64_t(target->height); ++r) {
            uint16_t *out = target->pixels + size_t(row + r) * target->width;
            const uint8_t *in = cell + r * CW;
            // Coverage below 8 has weight 0 and leaves the pixel untouched.
            for (int64_t c = 0; c < gw && column + c < int64_t(target->width); ++c)
                if (in[c] >> 3)
                    out[column + c] = blend(out[column + c], in[c], colour);
        }
        // The advance is added after drawing, and kerning before the next glyph, both in unrounded
        // pixels.
        pen += float(advanceOf(font, glyph)) * scale;
    });
    gfxFree(cell);
    return GFX_OK;
}

uint32_t gfxttf_IoOpenStream(const char *modulePath, GFXTTF_IO_t *io)
{
    // The reader is cleared first and switched to stream mode only once both the size query and
    // the open succeed.
    memset(io, 0, sizeof(*io));
    uint32_t size = 0;
    uint32_t status = gfxFileSize(modulePath, &size);
    if (status == GFX_OK)
        status = gfxFileOpen(modulePath, GFX_FILE_READ, &io->file);
    if (status != GFX_OK)
        return status;
    io->size = size;
    io->mode = GFXTTF_IO_STREAM;
    return GFX_OK;
}

uint32_t gfxttf_IoOpenFile(const char *modulePath, GFXTTF_IO_t *io)
{
    memset(io, 0, sizeof(*io));
    uint32_t size = 0;
    uint32_t status = gfxFileSize(modulePath, &size);
    if (status != GFX_OK)
        return status;
    // One byte is allocated for an empty file so that the allocation is never of size 0.
    uint8_t *data = static_cast<uint8_t *>(malloc(size ? size : 1));
    if (!data)
        return GFX_ERR_NO_MEMORY;
    GfxFile *file = nullptr;
    uint32_t done = 0;
    status = gfxFileOpen(modulePath, GFX_FILE_READ, &file);
    if (status == GFX_OK) {
        status = gfxFileRead(file, data, size, &done);
        gfxFileClose(file);
    }
    // A read error or a short read frees the copy.
    if (status != GFX_OK || done != size) {
        free(data);
        return status;
    }
    io->data = data;
    io->size = size;
    io->mode = GFXTTF_IO_FILE;
    return GFX_OK;
}

uint32_t gfxttf_IoOpenBuffer(const uint8_t *bytes, uint32_t size, GFXTTF_IO_t *io)
{
    memset(io, 0, sizeof(*io));
    // The bytes are borrowed: gfxttf_IoClose does not free them, so they must outlive the reader.
    io->data = const_cast<uint8_t *>(bytes);
    io->size = size;
    io->mode = GFXTTF_IO_BUFFER;
    return GFX_OK;
}

uint32_t gfxttf_IoClose(GFXTTF_IO_t *io)
{
    // Only a stream is closed and only a whole-file copy is freed; the reader is cleared
    // afterwards.
    if (io->mode == GFXTTF_IO_STREAM)
        gfxFileClose(io->file);
    else if (io->mode == GFXTTF_IO_FILE)
        free(io->data);
    memset(io, 0, sizeof(*io));
    return GFX_OK;
}

void gfxttf_IoRead(GFXTTF_IO_t *io, uint8_t *destination, uint32_t length, uint32_t offset)
{
    // Stream errors are not reported: a failed seek or read leaves the destination as it was.
    if (io->mode == GFXTTF_IO_STREAM) {
        if (gfxFileSeek(io->file, int32_t(offset), 0, nullptr) == GFX_OK)
            gfxFileRead(io->file, destination, length, nullptr);
        return;
    }
    // In the memory modes, a range past the end gives zeros instead.
    if ((io->mode == GFXTTF_IO_FILE || io->mode == GFXTTF_IO_BUFFER)
        && uint64_t(offset) + length <= io->size)
        memcpy(destination, io->data + offset, length);
    else
        memset(destination, 0, length);
}

namespace {

// Big-endian value of `bytes` bytes at offset; 0 when it cannot be read whole.
uint32_t readValue(GFXTTF_IO_t *io, uint32_t offset, uint32_t bytes)
{
    // Starts at zero so that any failure returns 0.
    uint8_t b[4] = {0, 0, 0, 0};
    if (io->mode == GFXTTF_IO_STREAM) {
        uint32_t done = 0;
        // Offsets above INT32_MAX cannot be passed to the 32-bit seek, so they read as 0.
        if (offset > INT32_MAX || gfxFileSeek(io->file, int32_t(offset), 0, nullptr) != GFX_OK
            || gfxFileRead(io->file, b, bytes, &done) != GFX_OK || done != bytes)
            return 0;
    } else if (io->mode == GFXTTF_IO_FILE || io->mode == GFXTTF_IO_BUFFER) {
        if (uint64_t(offset) + bytes > io->size)
            return 0;
        memcpy(b, io->data + offset, bytes);
    } else {
        return 0;
    }
    uint32_t v = 0;
    // Bytes are assembled big-endian, so 0x01, 0x02 read as 2 bytes give 0x0102.
    for (uint32_t i = 0; i < bytes; ++i)
        v = v << 8 | b[i];
    return v;
}

} // namespace

uint8_t gfxttf_IoReadU8(GFXTTF_IO_t *io, uint32_t offset) { return uint8_t(readValue(io, offset, 1)); }

uint16_t gfxttf_IoReadU16(GFXTTF_IO_t *io, uint32_t offset) { return uint16_t(readValue(io, offset, 2)); }

uint32_t gfxttf_IoReadU32(GFXTTF_IO_t *io, uint32_t offset) { return readValue(io, offset, 4); }
