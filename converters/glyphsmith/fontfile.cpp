/*
 * Reads and writes the .hvf layout: 16-bit fields low byte first, header fields at fixed offsets,
 * then fixed-size glyph records found by code minus firstChar. hvfDecode checks that every record
 * fits before hvfRecord may index the data; the shade helpers map grey levels to 3-bit shades
 * packed two per byte.
 */
#include "glyphsmith/fontfile.h"

#include <cstring>

namespace glyphsmith {

static const uint8_t Magic[4] = {'H', 'V', 'F', 'F'};

// Low byte first: version 105 is stored as bytes 105, 0.
static void put16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t(v >> 8);
}

static uint16_t get16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

size_t hvfRecordSize(const FontFileHeader *header)
{
    const size_t pixels = size_t(header->glyphWidth) * header->glyphHeight;
    // A 5 x 7 glyph has 35 pixels, so (35 + 1) / 2 = 18 shade bytes plus 2 gives 20.
    return 2 + (pixels + 1) / 2;
}

size_t hvfRecordCount(const FontFileHeader *header)
{
    return header->endChar > header->firstChar ? size_t(header->endChar - header->firstChar) : 0;
}

void hvfEncodeHeader(const FontFileHeader *header, uint8_t out[HVF_HEADER_SIZE])
{
    memcpy(out, Magic, 4);
    put16(out + 4, header->version);
    out[6] = header->glyphWidth;
    out[7] = header->glyphHeight;
    put16(out + 8, header->firstChar);
    put16(out + 10, header->endChar);
    out[12] = header->spaceRight;
    out[13] = header->spaceBelow;
    out[14] = header->leftBorder;
    out[15] = header->topBorder;
    out[16] = header->flags;
    memcpy(out + 17, header->fontDescription, HVF_DESCRIPTION_SIZE);
    // The last description byte is forced to zero even when the source field is full.
    out[17 + HVF_DESCRIPTION_SIZE - 1] = 0;
    out[145] = header->trimTop;
    out[146] = header->trimBottom;
    out[147] = header->trimLeft;
    out[148] = header->trimRight;
}

int hvfDecode(const uint8_t *data, size_t size, FontFileHeader *header, size_t *available)
{
    if (available)
        *available = 0;
    if (size < HVF_HEADER_SIZE)
        return HVF_ERR_SHORT_HEADER;
    if (memcmp(data, Magic, 4) != 0 || get16(data + 4) != HVF_VERSION)
        return HVF_ERR_MAGIC;
    header->version = get16(data + 4);
    header->glyphWidth = data[6];
    header->glyphHeight = data[7];
    header->firstChar = get16(data + 8);
    header->endChar = get16(data + 10);
    header->spaceRight = data[12];
    header->spaceBelow = data[13];
    header->leftBorder = data[14];
    header->topBorder = data[15];
    header->flags = data[16];
    memcpy(header->fontDescription, data + 17, HVF_DESCRIPTION_SIZE);
    header->trimTop = data[145];
    header->trimBottom = data[146];
    header->trimLeft = data[147];
    header->trimRight = data[148];
    if (header->firstChar >= header->endChar)
        return HVF_ERR_RANGE;
    // At most 65535 records of at most 32514 bytes: the product fits comfortably in 64 bits.
    const uint64_t need = uint64_t(hvfRecordCount(header)) * hvfRecordSize(header);
    // Size is at least the header here, so the subtraction cannot wrap.
    const uint64_t have = size - HVF_HEADER_SIZE;
    if (need > have) {
        // Whole records only: 50 bytes after the header with 20-byte records gives 2.
        if (available)
            *available = size_t(have / hvfRecordSize(header));
        return HVF_ERR_SHORT_GLYPHS;
    }
    if (available)
        *available = hvfRecordCount(header);
    return HVF_OK;
}

const uint8_t *hvfRecord(const FontFileHeader *header, const uint8_t *data, int code)
{
    if (code < header->firstChar || code >= header->endChar)
        return nullptr;
    return data + HVF_HEADER_SIZE + size_t(code - header->firstChar) * hvfRecordSize(header);
}

uint8_t hvfShadeOfGrey(int grey)
{
    if (grey < 0)
        grey = 0;
    if (grey > 255)
        grey = 255;
    // Darker grey gives a higher shade in eight steps of 32: grey 255 gives 0, 128 gives 3, 0
    // gives 7.
    return uint8_t((255 - grey) >> 5);
}

int hvfGreyOfShade(uint8_t shade)
{
    // Shade 7 comes back as grey 31, not 0, since each step is 32.
    return 255 - 32 * (shade & 0x07);
}

void hvfPackShades(const uint8_t *shades, size_t count, uint8_t *out)
{
    for (size_t k = 0; k + 1 < count; k += 2)
        out[k / 2] = uint8_t(((shades[k] & 0x07) << 4) | (shades[k + 1] & 0x07));
    // An odd count leaves the last pixel alone in a high nibble with a zero low nibble: three
    // shades fill two bytes.
    if (count % 2)
        out[count / 2] = uint8_t((shades[count - 1] & 0x07) << 4);
}

uint8_t hvfShadeAt(const uint8_t *packed, size_t k)
{
    const uint8_t byte = packed[k / 2];
    return uint8_t((k % 2 ? byte : byte >> 4) & 0x07);
}

} // namespace glyphsmith
