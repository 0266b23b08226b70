/*
 * Checks the glyph font format end to end: the shade, grey and sharpening arithmetic, the screen
 * geometry, nibble packing and header encoding, then whole fonts written and parsed back. Fonts
 * are rendered from the two fonts that fonts.h loads from files, measured by settingsFor, and
 * serialised by writeToBytes into a QBuffer so a result can be compared byte for byte. smallFont
 * builds a minimal valid file by hand, which the corruption and fuzz tests damage; each parse
 * reads a copy of exactly the file's size, so any read past the end leaves memory the copy owns.
 * The save tests reach the disk through saveFontFile together with helpers that make links, count
 * write calls and cap the file size.
 */
#include <QtTest>

#include <QBuffer>
#include <QRawFont>
#include <QTemporaryDir>

#include <random>
#include <sys/resource.h>
#include <csignal>
#include <unistd.h>

#include "filesizelimit.h"
#include "fonts.h"
#include "linkedsaves.h"
#include "writecount.h"
#include "glyphsmith/fontfile.h"
#include "glyphsmith/fontio.h"
#include "glyphsmith/glyphrender.h"
#include "pngdump.h"

using namespace glyphsmith;

// A rendered font's settings over a range, measured as the editor measures them.
static FontSettings settingsFor(const QString &family, int pointSize, int first, int end)
{
    FontSettings s;
    s.font = QFont(family, pointSize);
    s.pointSize = pointSize;
    s.firstChar = first;
    s.endChar = end;
    s.antialias = true;
    // The cell is measured over the codes from first up to end, with antialiasing; for a range the
    // font has nothing of, the width comes back as -1 (see nothingToWrite), and writeFontFile then
    // refuses to write.
    const QSize cell = measureCell(s.font, pointSize, first, end, s.antialias);
    s.cellWidth = cell.width();
    s.cellHeight = cell.height();
    return s;
}

// A failed write is only warned about, so the caller gets whatever bytes reached the buffer, none
// at all when the writer refuses at the start, and must check them itself.
static QByteArray writeToBytes(const FontSettings &s, const GlyphSlot *glyphSlots)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!writeFontFile(&buffer, s, glyphSlots, &error))
        qWarning() << error;
    return buffer.data();
}

// A hand-built file with the fewest parts: a 5 x 7 glyph over codes 32 to 35 (endChar 36 is not
// included), so four records of 20 bytes each, every byte 0x11; it parses, and corruptFiles and
// fuzz damage copies of it.
static QByteArray smallFont()
{
    FontFileHeader h{};
    h.version = HVF_VERSION;
    h.glyphWidth = 5;
    h.glyphHeight = 7;
    h.firstChar = 32;
    h.endChar = 36;
    // The header is encoded into a zero-filled block, so the description and the trims stay 0.
    QByteArray bytes(HVF_HEADER_SIZE, '\0');
    hvfEncodeHeader(&h, reinterpret_cast<uint8_t *>(bytes.data()));
    bytes.append(QByteArray(int(hvfRecordCount(&h) * hvfRecordSize(&h)), '\x11'));
    return bytes;
}

class TestGlyphFont : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Both fonts must load from their files; without them the rendering tests would compare
        // against whatever font the system falls back to.
        QVERIFY(!dejaVuSans().isEmpty());
        QVERIFY(!jetBrainsMono().isEmpty());
    }

    void shades_data()
    {
        // Each shade stands for a band of 32 greys, as the rows show: 192 lies in 192..223 and
        // gives shade 1, 191 starts the next band; shade s reads back as 255 - 32 * s, so shade 7
        // is 31.
        QTest::addColumn<int>("grey");
        QTest::addColumn<int>("shade");
        QTest::addColumn<int>("readBack");
        QTest::newRow("white") << 255 << 0 << 255;
        QTest::newRow("lightest non-zero band ends") << 224 << 0 << 255;
        QTest::newRow("223") << 223 << 1 << 223;
        QTest::newRow("192") << 192 << 1 << 223;
        QTest::newRow("191") << 191 << 2 << 191;
        QTest::newRow("mid") << 127 << 4 << 127;
        QTest::newRow("32") << 32 << 6 << 63;
        QTest::newRow("31") << 31 << 7 << 31;
        QTest::newRow("black") << 0 << 7 << 31;
    }
    void shades()
    {
        QFETCH(int, grey);
        QFETCH(int, shade);
        QFETCH(int, readBack);
        // The round trip loses detail: a grey comes back as the lightest grey of its band, so 192
        // returns as 223 and black as 31.
        QCOMPARE(int(hvfShadeOfGrey(grey)), shade);
        QCOMPARE(hvfGreyOfShade(uint8_t(shade)), readBack);
    }

    void greyWeighting()
    {
        // The weights 11, 16 and 5 for red, green and blue add up to 32, so the shift by 5 keeps
        // white at 255: 32 * 255 >> 5 = 255.
        QCOMPARE(greyOf(qRgb(255, 255, 255)), 255);
        QCOMPARE(greyOf(qRgb(0, 0, 0)), 0);
        QCOMPARE(greyOf(qRgb(255, 0, 0)), (11 * 255) >> 5);
        QCOMPARE(greyOf(qRgb(0, 255, 0)), (16 * 255) >> 5);
        QCOMPARE(greyOf(qRgb(0, 0, 255)), (5 * 255) >> 5);
    }

    void sharpenCurve_data()
    {
        // The curve keeps paper at 0, lightens faint ink (30 gives 16), darkens heavier ink (90
        // gives 148) and reaches full black from 118 on.
        QTest::addColumn<int>("ink");
        QTest::addColumn<int>("sharpened");
        QTest::newRow("paper") << 0 << 0;
        QTest::newRow("30") << 30 << 16;
        QTest::newRow("60") << 60 << 66;
        QTest::newRow("90") << 90 << 148;
        QTest::newRow("117 just short of black") << 117 << 250;
        QTest::newRow("118 black") << 118 << 255;
        QTest::newRow("full ink") << 255 << 255;
    }
    void sharpenCurve()
    {
        QFETCH(int, ink);
        QFETCH(int, sharpened);
        QCOMPARE(sharpenInk(ink), sharpened);
    }

    void editSteps_data()
    {
        // Darkening subtracts 32 and stops at 0 (31 gives 0, not -1); lightening adds 32 and stops
        // at 255 (224 gives 255); from black the steps are 32 and 64, not the band greys 31 and
        // 63.
        QTest::addColumn<int>("grey");
        QTest::addColumn<bool>("lighter");
        QTest::addColumn<QList<int>>("steps");
        QTest::newRow("darken white five times") << 255 << false << QList<int>{223, 191, 159, 127, 95};
        QTest::newRow("darken 31 to black and stay") << 31 << false << QList<int>{0, 0};
        QTest::newRow("lighten black") << 0 << true << QList<int>{32, 64};
        QTest::newRow("lighten 224 to white and stay") << 224 << true << QList<int>{255, 255};
    }
    void editSteps()
    {
        QFETCH(int, grey);
        QFETCH(bool, lighter);
        QFETCH(QList<int>, steps);
        // Each step starts from the previous result, as repeated presses on one pixel do.
        for (int expected : steps) {
            grey = stepGrey(grey, lighter);
            QCOMPARE(grey, expected);
        }
    }

    void geometry_data()
    {
        // The check below gives a screen of 244 x 68: for 8 x 8, 244 / 8 = 30 columns and 68 / 8 =
        // 8 rows, and the spare 4 and 4 go right and bottom unless centred, which splits them 2
        // and 2.
        QTest::addColumn<int>("cellWidth");
        QTest::addColumn<int>("cellHeight");
        QTest::addColumn<int>("trim");
        QTest::addColumn<int>("spaceRight");
        QTest::addColumn<int>("spaceBelow");
        QTest::addColumn<bool>("center");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QList<int>>("expected"); // columns, rows, left, right, top, bottom
        QTest::newRow("8x8 plain") << 8 << 8 << 0 << 0 << 0 << false << true << QList<int>{30, 8, 0, 4, 0, 4};
        QTest::newRow("8x8 centred") << 8 << 8 << 0 << 0 << 0 << true << true << QList<int>{30, 8, 2, 2, 2, 2};
        // With gaps of 1 the 7 x 9 cell takes 8 x 10: 30 columns leave 4, split 2 and 2, and 6
        // rows of 10 leave 8, split 4 and 4.
        QTest::newRow("odd spare centred") << 7 << 9 << 0 << 1 << 1 << true << true << QList<int>{30, 6, 2, 2, 4, 4};
        // A trim of 1 on each side makes the glyph 10 x 18: 244 / 10 = 24 columns leave 4, and 68
        // / 18 = 3 rows leave 14, all at the right and bottom.
        QTest::newRow("trims on every side") << 12 << 20 << 1 << 0 << 0 << false << true << QList<int>{24, 3, 0, 4, 0, 14};
        // No column fits, so the whole width of 244 becomes border, 122 each side, while rows are
        // still laid out.
        QTest::newRow("wider than the screen") << 250 << 10 << 0 << 0 << 0 << true << true << QList<int>{0, 6, 122, 122, 4, 4};
        // A cell of -1 or 0 gives an invalid geometry with every count and border 0.
        QTest::newRow("unmeasured cell") << -1 << -1 << 0 << 1 << 1 << false << false << QList<int>{0, 0, 0, 0, 0, 0};
        QTest::newRow("zero pitch") << 0 << 0 << 0 << 0 << 0 << false << false << QList<int>{0, 0, 0, 0, 0, 0};
    }
    void geometry()
    {
        QFETCH(int, cellWidth);
        QFETCH(int, cellHeight);
        QFETCH(int, trim);
        QFETCH(int, spaceRight);
        QFETCH(int, spaceBelow);
        QFETCH(bool, center);
        QFETCH(bool, valid);
        QFETCH(QList<int>, expected);
        // CellTrims here takes the same trim on all four sides.
        const ScreenGeometry g = screenGeometry(cellWidth, cellHeight, CellTrims{trim, trim, trim, trim},
                                               spaceRight, spaceBelow, center);
        QCOMPARE(g.valid, valid);
        QCOMPARE((QList<int>{g.columns, g.rows, g.leftBorder, g.rightBorder, g.topBorder, g.bottomBorder}),
                 expected);
        // Only a valid geometry must fill the screen exactly: borders plus each column's glyph and
        // gap add up to ScreenWidth, and the same for height.
        if (valid) {
            QCOMPARE(g.leftBorder + g.rightBorder + g.columns * (g.glyphWidth + spaceRight), int(ScreenWidth));
            QCOMPARE(g.topBorder + g.bottomBorder + g.rows * (g.glyphHeight + spaceBelow), int(ScreenHeight));
        }
    }

    // Pixel k is numbered over the whole glyph: a row does not start a byte of its own.
    void packing()
    {
        FontFileHeader h{};
        h.glyphWidth = 5;
        h.glyphHeight = 7;
        // 35 four-bit shades need 18 bytes after rounding up, plus the 2 bytes that open every
        // record.
        QCOMPARE(hvfRecordSize(&h), size_t(20));

        uint8_t shades[35];
        for (int k = 0; k < 35; ++k)
            shades[k] = uint8_t(k % 8);
        uint8_t packed[18];
        // Filled with 0xEE so that a nibble the packer does not write stays visible; packed[17]
        // must end with a 0 low nibble.
        memset(packed, 0xEE, sizeof packed);
        hvfPackShades(shades, 35, packed);
        // Pixel 0 takes the high nibble and pixel 1 the low one: shades 0 and 1 give 0x01.
        QCOMPARE(int(packed[0]), 0x01);
        QCOMPARE(int(packed[2]) & 0x0F, 5); // row 1 begins in the low nibble of the byte ending row 0
        // Pixel 34 has shade 34 % 8 = 2 and fills the high nibble of the last byte, 0x20.
        QCOMPARE(int(packed[17]), (34 % 8) << 4);
        for (int k = 0; k < 35; ++k)
            QCOMPARE(int(hvfShadeAt(packed, size_t(k))), k % 8);
        // Only a nibble's three low bits carry the shade.
        const uint8_t noisy[1] = {0xF8};
        // 0xF8: the high nibble keeps bits 111 as shade 7; the low nibble 8 keeps 000 as shade 0.
        QCOMPARE(int(hvfShadeAt(noisy, 0)), 7);
        QCOMPARE(int(hvfShadeAt(noisy, 1)), 0);
    }

    void header()
    {
        // Each field gets a value unlike its neighbours, so a field at the wrong offset shows in
        // the expected bytes.
        FontFileHeader h{};
        h.version = HVF_VERSION;
        h.glyphWidth = 9;
        h.glyphHeight = 14;
        h.firstChar = 0x20;
        h.endChar = 0xFFFF;
        h.spaceRight = 3;
        h.spaceBelow = 10;
        h.leftBorder = 1;
        h.topBorder = 2;
        h.flags = HVF_FLAG_ANTIALIAS | HVF_FLAG_CENTER;
        memset(h.fontDescription, 'x', HVF_DESCRIPTION_SIZE);
        h.trimTop = 4;
        h.trimBottom = 5;
        h.trimLeft = 6;
        h.trimRight = 7;
        uint8_t out[HVF_HEADER_SIZE];
        hvfEncodeHeader(&h, out);
        // After the magic and version come width and height as single bytes, then the codes as
        // little-endian 16-bit values (0x20 as 20 00), the gaps, the borders and the flags: 17
        // bytes before the description.
        QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 17),
                 QByteArray::fromHex("48564646" "6900" "09" "0e" "2000" "ffff" "03" "0a" "01" "02" "11"));
        // The description runs from byte 17 to 144; though filled with 'x', its last byte is
        // written as 0, which leaves 127 bytes for text.
        QCOMPARE(int(out[144]), 0);
        // The four trims follow from byte 145 in the order top, bottom, left, right.
        QCOMPARE(QByteArray(reinterpret_cast<char *>(out) + 145, 4), QByteArray::fromHex("04050607"));
    }

    void description_data()
    {
        // The text is stored as UTF-8 cut to at most 127 bytes and never inside a character: 100
        // of U+00E9 take 200 bytes and 63 of them, 126 bytes, fit; "a" plus 4-byte characters fits
        // 1 + 31 * 4 = 125, since a 32nd would make 129.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("storedBytes");
        QTest::newRow("10 bytes") << QString("0123456789") << 10;
        QTest::newRow("200 bytes cut to 127") << QString(200, QChar('a')) << 127;
        QTest::newRow("two-byte letters cut between characters")
            << QString(100, QChar(0x00E9)) << 126;
        QTest::newRow("surrogate pair kept whole") << QString("a") + QString::fromUtf8("\xF0\x9D\x90\x80").repeated(40) << 125;
    }
    void description()
    {
        QFETCH(QString, text);
        QFETCH(int, storedBytes);
        const QByteArray bytes = descriptionBytes(text);
        QCOMPARE(bytes.size(), storedBytes);
        FontFileHeader h{};
        memcpy(h.fontDescription, bytes.constData(), size_t(bytes.size()));
        const QString back = headerDescription(&h);
        // What comes back is a prefix of the text, and re-encoding it gives exactly the stored
        // bytes, so no half character survives the cut.
        QVERIFY(text.startsWith(back));
        QCOMPARE(back.toUtf8(), bytes);
    }

    // Every glyph of a rendered range comes back with its flags, width and shades.
    void roundTrip_data()
    {
        // One row covers proportional widths, sharpening and a trim of 1; the other the fixed
        // pitch path without trims.
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("proportional");
        QTest::addColumn<bool>("sharpen");
        QTest::addColumn<int>("trim");
        QTest::newRow("DejaVu Sans, proportional, sharpened") << dejaVuSans() << true << true << 1;
        QTest::newRow("JetBrains Mono, fixed pitch") << jetBrainsMono() << false << false << 0;
    }
    void roundTrip()
    {
        QFETCH(QString, family);
        QFETCH(bool, proportional);
        QFETCH(bool, sharpen);
        QFETCH(int, trim);
        // 12 pt over 0x20 to 0x17F, past Latin-1, where the font lacks some characters.
        FontSettings s = settingsFor(family, 12, 0x20, 0x180);
        s.proportional = proportional;
        s.darken = sharpen;
        s.mergeAA = true;
        // CellTrims are top, bottom, left, right: the top, left and right lose trim and the bottom
        // keeps all, so the glyph is 2 * trim narrower and trim lower.
        s.trims = CellTrims{trim, 0, trim, trim};
        s.spaceRight = 2;
        s.leftBorder = 3;
        // One slot per possible code, indexed by code; only the slots of the range are written.
        std::vector<GlyphSlot> glyphSlots(GlyphSlotCount);
        GlyphSlot &edited = glyphSlots[0x41];
        edited.custom = true;
        edited.propWidth = 260; // more than the glyph (and than a byte): stored as the glyph width
        edited.image = QImage(s.cellWidth, s.cellHeight, QImage::Format_RGB32);
        // A flat grey of 128 replaces the font's 'A' and must come back as its band grey.
        edited.image.fill(qRgb(128, 128, 128));
        // Being custom makes 0x17F present whatever the font holds; its width 2 is below the glyph
        // width and kept as it is.
        glyphSlots[0x17F].custom = true; // a character the font may lack, drawn by hand
        glyphSlots[0x17F].propWidth = 2;
        glyphSlots[0x17F].image = recropGlyph(QImage(), s.cellWidth, s.cellHeight);

        const QByteArray bytes = writeToBytes(s, glyphSlots.data());
        FontFileData file;
        QString error;
        QVERIFY2(parseFontFile(bytes, &file, &error), qPrintable(error));
        const int gw = s.cellWidth - 2 * trim;
        const int gh = s.cellHeight - trim;
        QCOMPARE(int(file.header.glyphWidth), gw);
        QCOMPARE(int(file.header.glyphHeight), gh);
        // Each of the 0x160 records is 2 bytes plus one nibble per pixel rounded up to a whole
        // byte.
        QCOMPARE(bytes.size(), HVF_HEADER_SIZE + (0x180 - 0x20) * (2 + (gw * gh + 1) / 2));
        QCOMPARE(int(file.header.flags), HVF_FLAG_ANTIALIAS | HVF_FLAG_MERGE_AA
                                             | (proportional ? HVF_FLAG_PROPORTIONAL : 0)
                                             | (sharpen ? HVF_FLAG_SHARPEN : 0));
        QCOMPARE(int(file.header.spaceRight), 2);
        QCOMPARE(int(file.header.leftBorder), 3);
        // The description is the QFont's string form, which QFont can parse back.
        QVERIFY(QFont().fromString(headerDescription(&file.header)));
        QCOMPARE(headerDescription(&file.header), s.font.toString());

        // Whether the font covers a code decides what the flags and the pixels must be.
        const QRawFont raw = QRawFont::fromFont(s.font);
        int absent = 0;
        for (int code = 0x20; code < 0x180; ++code) {
            const GlyphSlot &slot = glyphSlots[size_t(code)];
            const bool present = slot.custom || raw.supportsCharacter(QChar(char16_t(code)));
            absent += present ? 0 : 1;
            // Flags 1 mark a glyph from the font, 3 a custom one, and 0 a character that is
            // absent.
            QCOMPARE(int(glyphFlags(file, code)), present ? (slot.custom ? 3 : 1) : 0);
            int width = 0;
            // Fixed pitch stores the glyph width for each present glyph; proportional stores the
            // custom width or the measured one, capped at the glyph width, so the 260 of 'A' is
            // stored as gw.
            if (present && !proportional)
                width = gw;
            else if (present)
                width = std::min(slot.custom ? slot.propWidth : measureGlyph(s.font, 12, code, true).width(), gw);
            QCOMPARE(glyphWidth(file, code), width);

            // The reference is rendered from the same slots, so custom glyphs appear in it, with
            // antialias and merge on and the row's sharpening.
            const QImage source = renderGlyph(glyphSlots.data(), s.font, 12, code, s.cellWidth,
                                              s.cellHeight, true, true, sharpen);
            // glyphImage puts the stored glyph at its trims inside a cell-sized image, so both are
            // read at the same offsets.
            const QImage stored = glyphImage(file, code, QSize(s.cellWidth, s.cellHeight));
            QCOMPARE(stored.size(), QSize(s.cellWidth, s.cellHeight));
            for (int y = 0; y < gh; ++y) {
                for (int x = 0; x < gw; ++x) {
                    // A present pixel is expected after one pass through the shades; an absent
                    // character is white throughout.
                    const int expected = present
                        ? hvfGreyOfShade(hvfShadeOfGrey(greyOf(source.pixel(x + trim, y + trim))))
                        : 255;
                    // QFAIL on the first mismatch names the code and pixel rather than running
                    // thousands of comparisons.
                    if (greyOf(stored.pixel(x + trim, y + trim)) != expected)
                        QFAIL(qPrintable(QString("code %1 pixel %2,%3").arg(code).arg(x).arg(y)));
                }
            }
        }
                // Without an absent code the zero-flag path above would go unchecked.
                QVERIFY2(absent > 0, "the range should hold characters the font lacks");
        // The stored 'W', enlarged eight times and named after the data row.
        saveTestImage(glyphImage(file, 0x57, QSize(s.cellWidth, s.cellHeight)).scaled(gw * 8, gh * 8), QStringLiteral("glyphsmith_stored_W_") + screenshotTag());
    }

    void nonAsciiFamilyRoundTrip()
    {
        FontSettings s = settingsFor(dejaVuSans(), 10, 0x41, 0x43);
        // Only the family changes after measuring, so the cell stays DejaVu Sans's and the new
        // name travels in the description as UTF-8.
        s.font.setFamily(QStringLiteral("Schriftgießerei Ünïcødé"));
        const QByteArray bytes = writeToBytes(s, nullptr);
        FontFileData file;
        QString error;
        QVERIFY2(parseFontFile(bytes, &file, &error), qPrintable(error));
        QFont back;
        QVERIFY(back.fromString(headerDescription(&file.header)));
        QCOMPARE(back.family(), s.font.family());
    }

    // A character's record with no font glyph and no edit: flags 0, width 0, every shade 0.
    void absentCharacterRecord()
    {
        // In this range the font yields no cell (see nothingToWrite); a 5 x 7 cell is forced so
        // the records are written.
        FontSettings s = settingsFor(jetBrainsMono(), 8, 0x4E00, 0x4E02);
        s.cellWidth = 5;
        s.cellHeight = 7;
        const QByteArray bytes = writeToBytes(s, nullptr);
        // Two records of 2 + 18 bytes, as for the 5 x 7 glyph in packing.
        QCOMPARE(bytes.size(), HVF_HEADER_SIZE + 2 * 20);
        QCOMPARE(bytes.mid(HVF_HEADER_SIZE), QByteArray(40, '\0'));
    }

    void oversizedGlyphRefused()
    {
        FontSettings s = settingsFor(dejaVuSans(), 300, 0x56, 0x58);
        // At 300 pt the cell is wider than the single byte that holds a glyph width.
        QVERIFY(s.cellWidth > 255);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString error;
        QVERIFY(!writeFontFile(&buffer, s, nullptr, &error));
        // The error names the range's first code, 86, and the buffer stays empty since nothing is
        // written before the check.
        QVERIFY2(error.contains(QStringLiteral("Character 86 (0x0056)")), qPrintable(error));
        QCOMPARE(buffer.size(), qint64(0));

        // Trimmed down to 255 or less it may be written.
        s.cellWidth = 300;
        s.cellHeight = 300;
        // Trims of 45 at the top and left bring 300 x 300 down to a 255 x 255 glyph, the largest a
        // byte allows.
        s.trims = CellTrims{45, 0, 45, 0};
        QVERIFY(writeFontFile(&buffer, s, nullptr, &error));
    }

    // A stored glyph lands at its trims inside the cell it is loaded into and what falls outside is
    // cut; trims far beyond the glyph never make the image larger than the cell.
    void storedGlyphCutToCell_data()
    {
        // The 3 x 2 glyph sits at left 2 and top 1, so in a 5 x 3 cell it fills x 2 to 4 of rows 1
        // and 2 and the rest is white.
        QTest::addColumn<int>("trim");
        QTest::addColumn<QSize>("cell");
        QTest::addColumn<QList<int>>("greys");
        const int w = 255;
        QTest::newRow("the file's own cell") << 0 << QSize(5, 3)
                                             << QList<int>{w, w, w, w, w, w, w, 223, 191, 159, w, w, 127, 95, 63};
        // A 4 x 2 cell keeps only the first two pixels of the glyph's first row.
        QTest::newRow("smaller cell cuts") << 0 << QSize(4, 2) << QList<int>{w, w, w, w, w, w, 223, 191};
        QTest::newRow("glyph outside the cell") << 0 << QSize(2, 2) << QList<int>{w, w, w, w};
        // An empty or unmeasured cell gives a null image, marked by an empty list.
        QTest::newRow("empty cell") << 0 << QSize(0, 3) << QList<int>{};
        QTest::newRow("unmeasured cell") << 0 << QSize(-1, -1) << QList<int>{};
        // Trims of 255 put the glyph wholly outside a 3 x 2 cell, which keeps that size and stays
        // white.
        QTest::newRow("hostile trims") << 255 << QSize(3, 2) << QList<int>{w, w, w, w, w, w};
    }
    void storedGlyphCutToCell()
    {
        QFETCH(int, trim);
        QFETCH(QSize, cell);
        QFETCH(QList<int>, greys);
        FontFileHeader h{};
        h.version = HVF_VERSION;
        h.glyphWidth = 3;
        h.glyphHeight = 2;
        h.firstChar = 0x41;
        h.endChar = 0x42;
        // Rows with trim 0 place the glyph at left 2 and top 1; the right and bottom trims take
        // the row's value.
        h.trimLeft = uint8_t(trim ? trim : 2);
        h.trimTop = uint8_t(trim ? trim : 1);
        h.trimRight = uint8_t(trim);
        h.trimBottom = uint8_t(trim);
        QByteArray bytes(HVF_HEADER_SIZE, '\0');
        hvfEncodeHeader(&h, reinterpret_cast<uint8_t *>(bytes.data()));
        // One record for 0x41, whose six shades read back as 223, 191, 159 in the first row and
        // 127, 95, 63 in the second.
        bytes.append(QByteArray::fromHex("0303" "123456"));
        FontFileData file;
        QString error;
        QVERIFY2(parseFontFile(bytes, &file, &error), qPrintable(error));
        const QImage image = glyphImage(file, 0x41, cell);
        if (greys.isEmpty()) {
            QVERIFY(image.isNull());
            return;
        }
        QCOMPARE(image.size(), cell);
        QList<int> got;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                got << greyOf(image.pixel(x, y));
        QCOMPARE(got, greys);
    }

    void nothingToWrite()
    {
        FontSettings s = settingsFor(jetBrainsMono(), 8, 0x4E00, 0x4E02);
        // Nothing in the range is drawn by the font, so the cell is unmeasured and the writer
        // refuses before writing a byte.
        QCOMPARE(s.cellWidth, -1);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString error;
        QVERIFY(!writeFontFile(&buffer, s, nullptr, &error));
        QVERIFY(error.contains(QStringLiteral("nothing to write")));
        QCOMPARE(buffer.size(), qint64(0));
    }

    void corruptFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Each copy damages one field of the good header: byte 3 lies in the magic, byte 4 is the
        // version's low byte, and byte 10 the low byte of endChar.
        const QByteArray good = smallFont();
        QByteArray badMagic = good;
        badMagic[3] = 'X';
        QByteArray oldVersion = good;
        oldVersion[4] = char(104);
        QByteArray pastEnd = good;
        // An endChar of 200 asks for 168 records while four are present, so the parse fails at the
        // first missing one, 36.
        pastEnd[10] = char(200);
        QByteArray emptyRange = good;
        // Copying the low byte of firstChar into endChar's gives the range 32 to 32.
        emptyRange[10] = emptyRange[8];
        QTest::newRow("empty file") << QByteArray() << "too short to hold a font file header";
        QTest::newRow("bad magic") << badMagic << "Font file is invalid, or wrong version.";
        QTest::newRow("version 104") << oldVersion << "Font file is invalid, or wrong version.";
        QTest::newRow("truncated header") << good.left(HVF_HEADER_SIZE - 1) << "too short to hold a font file header";
        // One byte short, only the last record, 35, is incomplete; with the header alone it is the
        // first, 32.
        QTest::newRow("truncated glyph data") << good.left(good.size() - 1) << "ends within the glyph of character 35 (0x0023)";
        QTest::newRow("header only") << good.left(HVF_HEADER_SIZE) << "ends within the glyph of character 32 (0x0020)";
        QTest::newRow("count past the end") << pastEnd << "ends within the glyph of character 36 (0x0024)";
        QTest::newRow("empty range") << emptyRange << "character range 32 to 32 is empty";
    }
    void corruptFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // A copy in a buffer of its own size, so that the sanitizers see any read past the end.
        std::vector<char> exact(bytes.begin(), bytes.end());
        // fromRawData wraps the vector's storage without copying, so the data ends exactly where
        // the vector's allocation does.
        const QByteArray view = QByteArray::fromRawData(exact.data(), qsizetype(exact.size()));
        FontFileData file;
        QString error;
        QVERIFY(!parseFontFile(view, &file, &error));
        // Every read error has the same prefix followed by its own reason.
        QVERIFY2(error.startsWith(QStringLiteral("Could not read file.")), qPrintable(error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void fuzz()
    {
        // A fixed seed makes every run try the same 3000 inputs, so a failure can be repeated.
        std::mt19937 random(20261214);
        const QByteArray seed = smallFont();
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes;
            // Every third round is random bytes up to 399 long; half of those of 6 bytes or more
            // begin with the same six bytes the header test expects, so they look like this
            // format's start.
            if (round % 3 == 0) {
                bytes.resize(int(random() % 400));
                for (char &c : bytes)
                    c = char(random());
                if (bytes.size() >= 6 && random() % 2)
                    bytes.replace(0, 6, QByteArray::fromHex("485646466900"));
            } else {
                // The other rounds change one to six bytes of smallFont, and a quarter of them
                // also cut it to a random length from 0 to its full size.
                bytes = seed;
                const int edits = 1 + int(random() % 6);
                for (int e = 0; e < edits; ++e)
                    bytes[int(random() % uint32_t(bytes.size()))] = char(random());
                if (random() % 4 == 0)
                    bytes.truncate(int(random() % uint32_t(bytes.size() + 1)));
            }
            std::vector<char> exact(bytes.begin(), bytes.end());
            const QByteArray view = QByteArray::fromRawData(exact.data(), qsizetype(exact.size()));
            FontFileData file;
            QString error;
            if (!parseFontFile(view, &file, &error)) {
                // A refused file must say why.
                QVERIFY(!error.isEmpty());
                continue;
            }
            // An accepted file must keep what the parser promises: a non-empty range, every record
            // inside the data and a readable description.
            const FontFileHeader &h = file.header;
            QVERIFY(h.firstChar < h.endChar);
            QVERIFY(HVF_HEADER_SIZE + hvfRecordCount(&h) * hvfRecordSize(&h) <= size_t(view.size()));
            headerDescription(&h);
            for (int code = h.firstChar; code < h.endChar && code < h.firstChar + 8; ++code) {
                // For each of up to eight codes a random cell from 0 x 0 to 39 x 39; an empty one
                // must give a 0 x 0 image.
                const QSize cell(int(random() % 40), int(random() % 40));
                const QImage image = glyphImage(file, code, cell);
                QCOMPARE(image.size(), cell.isEmpty() ? QSize(0, 0) : cell);
                QVERIFY(glyphWidth(file, code) <= 255);
            }
        }
    }

    void writeFailures()
    {
        const FontSettings s = settingsFor(dejaVuSans(), 12, 0x20, 0x80);
        QString error;

        // Each write to /dev/full fails for lack of space; Unbuffered makes it fail at the write
        // rather than at a later flush.
        QFile full(QStringLiteral("/dev/full"));
        QVERIFY(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QVERIFY(!writeFontFile(&full, s, nullptr, &error));
        QVERIFY2(error.startsWith(QStringLiteral("Could not write the font file")), qPrintable(error));

        QTemporaryDir dir;
        // A path whose folder is missing fails at creating the file, with a message of its own.
        QVERIFY(!saveFontFile(dir.filePath(QStringLiteral("missing/font.hvf")), s, nullptr, &error));
        QCOMPARE(error, QStringLiteral("Could not create the specified file for writing."));
    }

    // A font saved to a name that is a link reaches the file the link leads to, the one that
    // loading that name reads; the links stay as they were and nothing is left beside them.
    void saveFollowsLinks_data() { addLinkedSaveRows(QStringLiteral("title.hvf")); }
    void saveFollowsLinks()
    {
        // Each row names the links to make and the path, relative to root, that the save must
        // reach.
        QFETCH(QStringList, links);
        QFETCH(QString, written);
        QTemporaryDir dir;
        const QString root = dir.path();
        // The real file lives in shared/ and first gets a smaller font, so the later save has
        // something to replace.
        QVERIFY(QDir().mkpath(root + QStringLiteral("/shared")));
        QString error;
        QVERIFY2(saveFontFile(root + QStringLiteral("/shared/title.hvf"), settingsFor(dejaVuSans(), 8, 0x20, 0x30),
                              nullptr, &error),
                 qPrintable(error));
        QVERIFY(makeLinks(root, links));
        // The tree expected after the save is worked out before it, from the links as made.
        const QStringList expected = treeAfterSave(root, written);

        const FontSettings s = settingsFor(dejaVuSans(), 10, 0x20, 0x80);
        QVERIFY2(saveFontFile(firstLinkName(root, links), s, nullptr, &error), qPrintable(error));
        QCOMPARE(tree(root), expected);
        QFile file(root + QLatin1Char('/') + written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The target holds exactly the bytes the in-memory writer makes for the same settings.
        QCOMPARE(file.readAll(), writeToBytes(s, nullptr));
    }

    // A font of the whole 16-bit range, one small record after another, reaches the system in
    // large writes: a few dozen for its megabytes, not one for each record.
    void fullRangeSaveWritesInLargePieces()
    {
        if (writeCalls() < 0)
            QSKIP("the system counts no write calls here");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("full.hvf"));
        // Codes 0 to GlyphSlotCount at 6 pt: one record for each slot.
        const FontSettings s = settingsFor(dejaVuSans(), 6, 0, GlyphSlotCount);
        QString error;
        const qint64 before = writeCalls();
        QVERIFY2(saveFontFile(path, s, nullptr, &error), qPrintable(error));
        const qint64 calls = writeCalls() - before;
        const qint64 size = QFileInfo(path).size();
        QVERIFY2(size > 4 * 1024 * 1024, qPrintable(QString::number(size)));
        // At most one write call per 64 KiB of file, so for 4 MiB at most 64; one call per record
        // would run into the tens of thousands.
        QVERIFY2(calls <= size / (64 * 1024), qPrintable(QStringLiteral("%1 write calls for %2 bytes").arg(calls).arg(size)));
    }

    // The disk takes only part of the file: the save fails with the system's reason, the earlier
    // file stays as it was and no partial file is left. A file that fits a write buffer whole
    // meets the disk only when it is committed.
    void failedSaveKeepsEarlierFile_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("minBytes");
        QTest::addColumn<int>("maxBytes");
        // The first font exceeds the 4096-byte limit but stays under 16 kB, the second is at least
        // 16 kB; minBytes and maxBytes confirm which side each falls on.
        QTest::newRow("under 16 kB") << 10 << 0x80 << 4097 << 16383;
        QTest::newRow("over 16 kB") << 12 << 0x100 << 16384 << INT_MAX;
    }
    void failedSaveKeepsEarlierFile()
    {
        QFETCH(int, pointSize);
        QFETCH(int, end);
        QFETCH(int, minBytes);
        QFETCH(int, maxBytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("font.hvf"));
        const FontSettings s = settingsFor(dejaVuSans(), pointSize, 0x20, end);
        // The size comes from an in-memory write of the same settings.
        const qsizetype size = writeToBytes(s, nullptr).size();
        QVERIFY2(size >= minBytes && size <= maxBytes, qPrintable(QString::number(size)));
        QString error;
        // A smaller earlier font is saved first; its bytes must survive the failed save.
        QVERIFY(saveFontFile(path, settingsFor(dejaVuSans(), 8, 0x20, 0x30), nullptr, &error));
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        const QByteArray before = earlier.readAll();
        earlier.close();

        bool saved = true;
        {
            // Writes past 4096 bytes fail while limit lives; it ends with the block, before the
            // earlier file is read back.
            FileSizeLimit limit(4096);
            QVERIFY(limit.isSet());
            saved = saveFontFile(path, s, nullptr, &error);
        }

        QVERIFY(!saved);
        // The system's reason follows the common prefix.
        QCOMPARE(error, QStringLiteral("Could not write the font file: File too large"));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), before);
        // Only the earlier file remains, so the failed save left no temporary file, hidden or not.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("font.hvf")});
    }
};

QTEST_MAIN(TestGlyphFont)
#include "tst_glyphfont.moc"
