/*
 * Converts between the editor's font settings and .hvf bytes. writeFontFile validates the range,
 * cell and trims, writes the header, then renders each code, crops it to the trimmed window and
 * writes one packed record per code; saveFontFile wraps it in a replacement file. parseFontFile
 * checks bytes with hvfDecode and keeps them, after which glyphFlags, glyphWidth and glyphImage
 * read single records.
 */
#include "glyphsmith/fontio.h"

#include <QIODevice>
#include <QRawFont>

#include <algorithm>
#include <cstring>
#include <vector>

#include "replacementfile.h"

namespace glyphsmith {

static QString codeText(int code)
{
    // Code 65 reads as "65 (0x0041)".
    return QStringLiteral("%1 (0x%2)").arg(code).arg(code, 4, 16, QLatin1Char('0'));
}

QByteArray descriptionBytes(const QString &description)
{
    QByteArray bytes = description.toUtf8();
    if (bytes.size() > HVF_DESCRIPTION_MAX_TEXT) {
        int cut = HVF_DESCRIPTION_MAX_TEXT;
        // Back off over continuation bytes so that no character is split.
        while (cut > 0 && (uint8_t(bytes.at(cut)) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    return bytes;
}

QString headerDescription(const FontFileHeader *header)
{
    const void *zero = memchr(header->fontDescription, 0, HVF_DESCRIPTION_SIZE);
    // With no zero byte the whole 128-byte field is read.
    const size_t length = zero ? size_t(static_cast<const uint8_t *>(zero) - header->fontDescription)
                               : size_t(HVF_DESCRIPTION_SIZE);
    return QString::fromUtf8(reinterpret_cast<const char *>(header->fontDescription),
                             qsizetype(length));
}

static uint8_t headerFlags(const FontSettings &s)
{
    return uint8_t((s.antialias ? HVF_FLAG_ANTIALIAS : 0) | (s.proportional ? HVF_FLAG_PROPORTIONAL : 0)
                   | (s.mergeAA ? HVF_FLAG_MERGE_AA : 0) | (s.darken ? HVF_FLAG_SHARPEN : 0)
                   | (s.center ? HVF_FLAG_CENTER : 0));
}

// Names the first character whose trimmed glyph does not fit the file's one-byte sizes.
static QString oversizeMessage(const FontSettings &s)
{
    // The raw font tells which codes the font can draw; the others are skipped.
    const QRawFont raw = QRawFont::fromFont(s.font);
    for (int code = s.firstChar; code < s.endChar; ++code) {
        if (!raw.supportsCharacter(QChar(char16_t(code))))
            continue;
        // Each supported code is measured on its own, so the first one whose trimmed size passes
        // 255 is named.
        const QSize size = measureGlyph(s.font, s.pointSize, code, s.antialias);
        const int w = size.width() - s.trims.left - s.trims.right;
        const int h = size.height() - s.trims.top - s.trims.bottom;
        if (w > HVF_MAX_GLYPH_SIDE || h > HVF_MAX_GLYPH_SIDE)
            return QStringLiteral("Character %1 is %2 x %3 pixels after trimming; a font file holds "
                                  "glyphs of at most 255 x 255 pixels.")
                .arg(codeText(code)).arg(w).arg(h);
    }
    // No single glyph was too large, so the trimmed cell is reported.
    return QStringLiteral("The trimmed character cell is %1 x %2 pixels; a font file holds glyphs "
                          "of at most 255 x 255 pixels.")
        .arg(s.cellWidth - s.trims.left - s.trims.right)
        .arg(s.cellHeight - s.trims.top - s.trims.bottom);
}

static bool writeAll(QIODevice *out, const void *data, qint64 size, QString *error)
{
    // A short write fails just as an error does.
    if (out->write(static_cast<const char *>(data), size) == size)
        return true;
    *error = QStringLiteral("Could not write the font file: %1").arg(out->errorString());
    return false;
}

bool writeFontFile(QIODevice *out, const FontSettings &s, const GlyphSlot *glyphSlots, QString *error)
{
    // endChar is capped by GlyphSlotCount because glyphSlots is indexed by code below.
    if (s.firstChar < 0 || s.endChar > GlyphSlotCount || s.firstChar >= s.endChar) {
        *error = QStringLiteral("The character range %1 to %2 cannot be written.")
                     .arg(s.firstChar).arg(s.endChar);
        return false;
    }
    // A cell still at the -1 default, or zero, stops here with the empty-range message.
    if (s.cellWidth <= 0 || s.cellHeight <= 0) {
        *error = QStringLiteral("The font has no character in the chosen range; there is nothing "
                                "to write.");
        return false;
    }
    // A 10 x 16 cell with left 1, right 2, top 0 and bottom 3 trims gives a 7 x 13 glyph.
    const int gw = s.cellWidth - s.trims.left - s.trims.right;
    const int gh = s.cellHeight - s.trims.top - s.trims.bottom;
    // Oversize is tested before negative sizes, so its message names the offending character.
    if (gw > HVF_MAX_GLYPH_SIDE || gh > HVF_MAX_GLYPH_SIDE) {
        *error = oversizeMessage(s);
        return false;
    }
    // Trims are checked separately because each is stored in one byte of the header.
    if (gw < 0 || gh < 0 || s.trims.top > 255 || s.trims.bottom > 255 || s.trims.left > 255
        || s.trims.right > 255) {
        *error = QStringLiteral("The trims are larger than the character cell.");
        return false;
    }

    // Zero-initialised, so description bytes past the copied text stay zero and end the string.
    FontFileHeader header{};
    header.version = HVF_VERSION;
    header.glyphWidth = uint8_t(gw);
    header.glyphHeight = uint8_t(gh);
    header.firstChar = uint16_t(s.firstChar);
    header.endChar = uint16_t(s.endChar);
    header.spaceRight = uint8_t(std::clamp(s.spaceRight, 0, 255));
    header.spaceBelow = uint8_t(std::clamp(s.spaceBelow, 0, 255));
    header.leftBorder = uint8_t(std::clamp(s.leftBorder, 0, 255));
    header.topBorder = uint8_t(std::clamp(s.topBorder, 0, 255));
    header.flags = headerFlags(s);
    const QByteArray description = descriptionBytes(s.font.toString());
    // At most 127 bytes are copied, leaving the last field byte zero.
    memcpy(header.fontDescription, description.constData(), size_t(description.size()));
    header.trimTop = uint8_t(s.trims.top);
    header.trimBottom = uint8_t(s.trims.bottom);
    header.trimLeft = uint8_t(s.trims.left);
    header.trimRight = uint8_t(s.trims.right);
    uint8_t headerBytes[HVF_HEADER_SIZE];
    hvfEncodeHeader(&header, headerBytes);
    if (!writeAll(out, headerBytes, HVF_HEADER_SIZE, error))
        return false;

    const QRawFont raw = QRawFont::fromFont(s.font);
    const size_t pixels = size_t(gw) * size_t(gh);
    std::vector<uint8_t> shades(pixels);
    // The shade and record buffers are reused for each code; shades holds gw * gh entries.
    std::vector<uint8_t> record(hvfRecordSize(&header));
    for (int code = s.firstChar; code < s.endChar; ++code) {
        // A custom slot counts as present even where the font lacks the character; a null
        // glyphSlots means no custom glyphs.
        const bool custom = glyphSlots && glyphSlots[code].custom;
        const bool present = custom || raw.supportsCharacter(QChar(char16_t(code)));
        // Cleared per code so an absent character writes an all-white record.
        std::fill(shades.begin(), shades.end(), uint8_t(0));
        int width = 0;
        if (present) {
            const QImage glyph = renderGlyph(glyphSlots, s.font, s.pointSize, code, s.cellWidth,
                                             s.cellHeight, s.antialias, s.mergeAA, s.darken);
            // Width is the full glyph width unless proportional, then the slot's stored width or
            // the measured one, clamped to 0..gw.
            if (!s.proportional)
                width = gw;
            else if (custom)
                width = glyphSlots[code].propWidth;
            else
                width = measureGlyph(s.font, s.pointSize, code, s.antialias).width();
            width = std::clamp(width, 0, gw);
            size_t k = 0;
            // Only the trimmed window is copied, row by row, giving exactly gw * gh shades in the
            // order hvfPackShades expects.
            for (int y = s.trims.top; y < s.cellHeight - s.trims.bottom; ++y) {
                const QRgb *line = reinterpret_cast<const QRgb *>(glyph.constScanLine(y));
                for (int x = s.trims.left; x < s.cellWidth - s.trims.right; ++x)
                    shades[k++] = hvfShadeOfGrey(greyOf(line[x]));
            }
        }
        // Flags are 0 for absent, PRESENT, or PRESENT plus CUSTOM.
        record[0] = present ? uint8_t(custom ? HVF_GLYPH_PRESENT | HVF_GLYPH_CUSTOM : HVF_GLYPH_PRESENT)
                            : uint8_t(0);
        record[1] = uint8_t(width);
        hvfPackShades(shades.data(), pixels, record.data() + 2);
        if (!writeAll(out, record.data(), qint64(record.size()), error))
            return false;
    }
    return true;
}

bool saveFontFile(const QString &path, const FontSettings &settings, const GlyphSlot *glyphSlots,
                  QString *error)
{
    ReplacementFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Could not create the specified file for writing.");
        return false;
    }
    if (!writeFontFile(&file, settings, glyphSlots, error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = QStringLiteral("Could not write the font file: %1").arg(file.errorString());
        return false;
    }
    return true;
}

bool parseFontFile(const QByteArray &data, FontFileData *font, QString *error)
{
    FontFileHeader header{};
    size_t available = 0;
    // available receives the count of whole records when the glyph data is short.
    const int status = hvfDecode(reinterpret_cast<const uint8_t *>(data.constData()),
                                 size_t(data.size()), &header, &available);
    switch (status) {
    case HVF_OK:
        font->header = header;
        // The whole buffer is kept so later lookups index records inside it.
        font->bytes = data;
        return true;
    case HVF_ERR_SHORT_HEADER:
        *error = QStringLiteral("Could not read file. It is too short to hold a font file header.");
        break;
    case HVF_ERR_RANGE:
        *error = QStringLiteral("Could not read file. Its character range %1 to %2 is empty.")
                     .arg(header.firstChar).arg(header.endChar);
        break;
    case HVF_ERR_SHORT_GLYPHS:
        *error = QStringLiteral("Could not read file. It ends within the glyph of character %1.")
                     .arg(codeText(header.firstChar + int(available)));
        break;
    default:
        *error = QStringLiteral("Could not read file. Font file is invalid, or wrong version.");
        break;
    }
    return false;
}

static const uint8_t *recordOf(const FontFileData &font, int code)
{
    return hvfRecord(&font.header, reinterpret_cast<const uint8_t *>(font.bytes.constData()), code);
}

uint8_t glyphFlags(const FontFileData &font, int code)
{
    const uint8_t *record = recordOf(font, code);
    // A code outside the file's range yields 0.
    return record ? record[0] : 0;
}

int glyphWidth(const FontFileData &font, int code)
{
    const uint8_t *record = recordOf(font, code);
    return record ? record[1] : 0;
}

QImage glyphImage(const FontFileData &font, int code, QSize cell)
{
    const FontFileHeader &h = font.header;
    const uint8_t *record = recordOf(font, code);
    // An empty cell gives a null image before any allocation.
    if (!record || cell.isEmpty())
        return QImage();
    QImage image(cell, QImage::Format_RGB32);
    image.fill(Qt::white);
    const uint8_t *packed = record + 2;
    // Rows and columns stop at the cell's edge: a 10-row cell with trimTop 4 and glyph height 8
    // draws 6 rows.
    const int rows = std::min(int(h.glyphHeight), cell.height() - h.trimTop);
    const int columns = std::min(int(h.glyphWidth), cell.width() - h.trimLeft);
    for (int y = 0; y < rows; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y + h.trimTop));
        for (int x = 0; x < columns; ++x) {
            // Pixels are packed row by row, so pixel (x, y) is number y * glyphWidth + x.
            const int grey = hvfGreyOfShade(hvfShadeAt(packed, size_t(y) * h.glyphWidth + size_t(x)));
            line[x + h.trimLeft] = qRgb(grey, grey, grey);
        }
    }
    return image;
}

} // namespace glyphsmith
