/*
 * Renders one line of TrueType text into an 8-bit coverage map. It first checks that the font slot
 * is loaded and that at least one character has a glyph. gfxttf_Layout then gives the sizes of the
 * map and of a scratch cell, which are rounded up to multiples of 4 and checked against the cell
 * limit before the record's map is replaced. Each glyph is rasterised into the cleared cell at the
 * pen's fractional x and OR-ed into the map, and the pen moves on by kerning and advance.
 */
#include "gfxttftext.h"

#include "gfxttf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The value is widened to 64 bits before 3 is added, so even the largest int32 cannot overflow; 13
// becomes 16 and 16 stays 16.
int64_t roundUp4(int32_t v) { return (int64_t(v) + 3) & ~int64_t(3); }

// The glyph of each character in turn, 0 for one the font lacks.
int glyphAt(const stbtt_fontinfo *info, const TTFProps *props, int i)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(props->text);
    // UTF-16 text takes two bytes per character, read little-endian with the low byte first.
    const int code = (props->options & GFX_TTF_UTF16) ? bytes[2 * i] | bytes[2 * i + 1] << 8 : bytes[i];
    const int glyph = stbtt_FindGlyphIndex(info, code);
    // Any index outside 1 .. numGlyphs-1 counts as a missing glyph.
    return glyph > 0 && glyph < info->numGlyphs ? glyph : 0;
}

int characterCount(const TTFProps *props)
{
    return (props->options & GFX_TTF_UTF16) ? props->textLength / 2 : props->textLength;
}

} // namespace

uint32_t gfxttf_RenderText(GfxObjectRecord *record, uint8_t)
{
    const auto *props = static_cast<const TTFProps *>(record->typePart);
    const StyleBlock &style = record->style;
    if (!gfxttf_SlotLoaded(style.fontSlot))
        return GFX_ERR_FONT_NOT_LOADED;
    FontSlot *font = gfxttf_slots[style.fontSlot];
    const stbtt_fontinfo *info = &font->info;
    const uint8_t utf16 = (props->options & GFX_TTF_UTF16) ? 1 : 0;

    // A text of characters the font lacks has no extent (the measure would not say so).
    bool drawable = false;
    for (int i = 0; i < characterCount(props) && !drawable; ++i)
        drawable = glyphAt(info, props, i) != 0;
    if (!drawable)
        return GFX_ERR_UNKNOWN;

    const float scale = stbtt_ScaleForPixelHeight(info, style.fontSize);
    const TextLayout layout = gfxttf_Layout(font, props->text, props->textLength, utf16, scale);
    const int64_t W = roundUp4(layout.width), H = roundUp4(layout.height);
    const int64_t CW = roundUp4(layout.cellWidth), CH = roundUp4(layout.cellHeight);
    // Moves the map left by half or all of its width: with W of 100, centre gives -50 and right
    // gives -100; centre is tested first.
    const int64_t shift = (props->options & GFX_TTF_CENTER) ? -(W >> 1) : (props->options & GFX_TTF_RIGHT) ? -W : 0;
    if (W == 0 || H == 0 || CW == 0 || CH == 0)
        return GFX_ERR_UNKNOWN;
    if (W * H > GFXTTF_MAX_CELL_BYTES || CW * CH > GFXTTF_MAX_CELL_BYTES)
        return GFX_ERR_GFX_SIZE;

    // The cell is allocated before the old map is freed, so a failure here still keeps the old
    // map.
    auto *cell = static_cast<uint8_t *>(gfxMalloc(size_t(CW * CH)));
    if (!cell)
        return GFX_ERR_NO_MEMORY;
    // A negative left edge is not shifted into the map; a positive one moves the paint offset
    // right and every glyph column left by the same amount.
    const int64_t left = std::max(0, layout.left);
    gfxFree(record->buffer);
    record->pixelFormat = GFX_PIXFMT_A8;
    record->bufferWidth = uint32_t(W);
    record->bufferHeight = uint32_t(H);
    record->paintOffsetX = int32_t(shift + left);
    record->paintOffsetY = layout.top;
    auto *map = static_cast<uint8_t *>(gfxMalloc(size_t(W * H)));
    record->buffer = map;
    if (!map) {
        gfxFree(cell);
        return GFX_ERR_NO_MEMORY;
    }
    memset(map, 0, size_t(W * H));

    float pen = 0.0f;
    int previous = 0;
    for (int i = 0; i < characterCount(props); ++i) {
        const int glyph = glyphAt(info, props, i);
        // A missing glyph draws nothing, does not move the pen and breaks the kerning pair with
        // the next glyph.
        if (!glyph) {
            previous = 0;
            continue;
        }
        if (previous)
            pen += float(stbtt_GetGlyphKernAdvance(info, previous, glyph)) * scale;
        // With the pen at 10.4, whole 10 places the glyph and fraction 0.4 is rendered as a
        // subpixel shift.
        const float whole = std::floor(pen), fraction = pen - whole;
        memset(cell, 0, size_t(CW * CH));
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBoxSubpixel(info, glyph, scale, scale, fraction, 0, &x0, &y0, &x1, &y1);
        // The glyph box is clipped to the cell, whose row stride is CW.
        const int64_t gw = std::min<int64_t>(x1 - x0, CW), gh = std::min<int64_t>(y1 - y0, CH);
        if (gw > 0 && gh > 0)
            stbtt_MakeGlyphBitmapSubpixel(info, cell, int(gw), int(gh), int(CW), scale, scale, fraction, 0, glyph);
        const int64_t column = std::max<int64_t>(x0 + int64_t(whole) - left, 0);
        const int64_t row = std::max<int64_t>(int64_t(y0) - layout.top, 0);
        for (int64_t r = 0; r < gh && row + r < H; ++r) {
            uint8_t *out = map + (row + r) * W;
            const uint8_t *in = cell + r * CW;
            for (int64_t c = 0; c < gw && column + c < W; ++c)
                out[column + c] |= in[c];
        }
        int advance, bearing;
        stbtt_GetGlyphHMetrics(info, glyph, &advance, &bearing);
        pen += float(advance) * scale;
        previous = glyph;
    }
    gfxFree(cell);
    return GFX_OK;
}
