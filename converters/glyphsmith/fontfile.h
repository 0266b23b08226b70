// The module's bitmap font file (.hvf): a 149-byte header, then one record per character code of
// [firstChar, endChar), each glyph as 3-bit shades packed two to a byte. Plain records and
// functions; the decoder trusts nothing in the bytes it is given and never reads past them.
#ifndef GLYPHSMITH_FONTFILE_H
#define GLYPHSMITH_FONTFILE_H

#include <cstddef>
#include <cstdint>

namespace glyphsmith {

enum {
    HVF_HEADER_SIZE = 149,
    HVF_VERSION = 105,
    HVF_DESCRIPTION_SIZE = 128,
    HVF_DESCRIPTION_MAX_TEXT = 127, // the field always ends with a zero byte
    HVF_MAX_GLYPH_SIDE = 255,       // width and height fields are one byte
};

// Header flag bits.
enum {
    HVF_FLAG_ANTIALIAS = 0x01,
    HVF_FLAG_PROPORTIONAL = 0x02,
    HVF_FLAG_MERGE_AA = 0x04,
    HVF_FLAG_SHARPEN = 0x08,
    HVF_FLAG_CENTER = 0x10,
};

// Glyph record flag bits.
enum {
    HVF_GLYPH_PRESENT = 0x01,
    HVF_GLYPH_CUSTOM = 0x02,
};

enum HvfStatus {
    HVF_OK = 0,
    HVF_ERR_SHORT_HEADER = -1, // fewer than 149 bytes
    HVF_ERR_MAGIC = -2,        // not "HVFF", or another version
    HVF_ERR_RANGE = -3,        // firstChar is not below endChar
    HVF_ERR_SHORT_GLYPHS = -4, // the records of the range run past the end of the data
};

struct FontFileHeader {
    uint16_t version;
    uint8_t glyphWidth;
    uint8_t glyphHeight;
    uint16_t firstChar;
    uint16_t endChar;
    uint8_t spaceRight;
    uint8_t spaceBelow;
    uint8_t leftBorder;
    uint8_t topBorder;
    uint8_t flags;
    uint8_t fontDescription[HVF_DESCRIPTION_SIZE];
    uint8_t trimTop;
    uint8_t trimBottom;
    uint8_t trimLeft;
    uint8_t trimRight;
};

// The largest file a header can describe: 65535 records of 255 x 255 pixels.
constexpr uint64_t HVF_MAX_FILE_SIZE =
    HVF_HEADER_SIZE + uint64_t(65535) * (2 + (HVF_MAX_GLYPH_SIDE * HVF_MAX_GLYPH_SIDE + 1) / 2);

// Bytes of one glyph record: flags, width and ceil(gw * gh / 2) bytes of shades.
size_t hvfRecordSize(const FontFileHeader *header);
size_t hvfRecordCount(const FontFileHeader *header);

// Writes the magic and the header fields (version included) into out.
void hvfEncodeHeader(const FontFileHeader *header, uint8_t out[HVF_HEADER_SIZE]);
// Decodes and checks the header and that every record of its range lies inside size bytes.
// Returns HVF_OK or a negative HvfStatus; on HVF_ERR_SHORT_GLYPHS *available holds the number of
// whole records present (when available is not null).
int hvfDecode(const uint8_t *data, size_t size, FontFileHeader *header, size_t *available);
// The record of code, or null when code lies outside the header's range. Only valid after
// hvfDecode returned HVF_OK for the same data.
const uint8_t *hvfRecord(const FontFileHeader *header, const uint8_t *data, int code);

// The shade steps between a grey value and the file's 0 (white) to 7 (black).
uint8_t hvfShadeOfGrey(int grey);
int hvfGreyOfShade(uint8_t shade);

// Packs count shades (0 to 7) two to a byte, the even pixel in the high nibble; writes
// (count + 1) / 2 bytes.
void hvfPackShades(const uint8_t *shades, size_t count, uint8_t *out);
// The shade of pixel k of a packed field (only the nibble's three low bits count).
uint8_t hvfShadeAt(const uint8_t *packed, size_t k);

} // namespace glyphsmith

#endif
