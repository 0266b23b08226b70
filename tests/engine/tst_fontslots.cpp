/*
 * Tests the font-slot engine, which loads TrueType fonts into numbered slots from a memory buffer,
 * a whole file or a stream, then measures and draws text onto test canvases and refuses malformed
 * fonts at load time. Helpers at the top do four jobs: draw in white through gfxttf_DrawText,
 * measure with gfxttf_TextExtent, find the box of changed pixels, and assemble tiny fonts byte by
 * byte. initTestCase maps drive a to a temporary flash directory and drive b to an sd directory,
 * then starts the engine once. Before each test, init empties every slot except 0, which holds the
 * built-in font. Tests write files with putFile and load them by their a:/ path.
 */
#include "gfxfile.h"
#include "gfxobject.h"
#include "gfxttf.h"
#include "testcanvas.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QResource>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

constexpr uint16_t kWhite = 0xFFFF;
// Read whole in initTestCase, where a missing file fails the run before any test.
const char kSecondFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Box
{
    // Starts inverted so the first differing pixel sets all four edges, and empty() stays true
    // until one is seen.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    bool empty() const { return right < left; }
};

// Scans every pixel row by row and grows the box to each one unlike the background; pixels at
// (3,5) and (7,2) give left 3, right 7, top 2, bottom 5.
Box drawnBox(TestCanvas &canvas, uint16_t background)
{
    Box box;
    const GfxSurface *s = canvas.surface();
    for (uint32_t y = 0; y < s->height; ++y)
        for (uint32_t x = 0; x < s->width; ++x)
            if (canvas.pixel(x, y) != background) {
                box.left = std::min(box.left, int(x));
                box.right = std::max(box.right, int(x));
                box.top = std::min(box.top, int(y));
                box.bottom = std::max(box.bottom, int(y));
            }
    return box;
}

// Draws 8-bit text (the 0 argument) in white and returns the engine's status unchanged, so tests
// can compare it.
uint32_t draw(TestCanvas &canvas, const QByteArray &text, uint32_t flags, int x, int y,
              uint8_t slot = 0, uint8_t size = 20)
{
    return gfxttf_DrawText(slot, text.constData(), uint16_t(text.size()), 0, size, flags, kWhite, x,
                           y, canvas.surface());
}

// A failed measure yields (-1,-1), which no real extent equals, so comparisons fail instead of
// matching zeros.
QSize extent(const QByteArray &text, uint8_t slot = 0, uint8_t size = 20, uint8_t utf16 = 0)
{
    uint32_t w = 0, h = 0;
    if (gfxttf_TextExtent(slot, text.constData(), uint16_t(text.size()), utf16, size, &w, &h) != GFX_OK)
        return QSize(-1, -1);
    return QSize(int(w), int(h));
}

QByteArray be16(int v)
{
    // High byte first; be16(0x1234) gives 0x12 then 0x34, and negatives keep their two low bytes,
    // so be16(-500) writes 0xFE0C.
    const char bytes[2] = {char(v >> 8), char(v)};
    return QByteArray(bytes, 2);
}

QByteArray be32(uint32_t v) { return be16(int(v >> 16)) + be16(int(v & 0xFFFF)); }

// One part of a composite glyph: a glyph placed at an offset, scaled when scale (2.14 fixed
// point) is not 0.
struct Component
{
    int glyph;
    int dx;
    int dy;
    int scale = 0;
};

// A small TrueType font crafted as an attacker would: 'A' and 'B' are squares of 500 x 700
// units (glyphs 1 and 2); 'C', 'D'... are the composites given (glyphs 3, 4...). With lookups,
// a positioning table of that many lookups that all share one pair-adjustment lookup of
// `subtables` subtables, none of which ever matches.
QByteArray craftedFont(const QList<QList<Component>> &composites, int lookups = 0, int subtables = 0)
{
    // Glyph 0 is the empty missing-glyph outline, 1 and 2 the squares, and composites follow, so
    // two composites give 5 glyphs.
    const int glyphs = 3 + int(composites.size());
    QList<QByteArray> outlines{QByteArray()};
    const QByteArray square = be16(1) + be16(0) + be16(0) + be16(500) + be16(700) + be16(3) + be16(0)
        + QByteArray(4, '\x01') + be16(0) + be16(500) + be16(0) + be16(-500) + be16(0) + be16(0)
        + be16(700) + be16(0);
    outlines << square << square;
    for (const QList<Component> &parts : composites) {
        // The box a composite declares is what the rasteriser sizes its bitmap by; it may lie.
        QByteArray glyph = be16(-1) + be16(0) + be16(0) + be16(500) + be16(700);
        for (int i = 0; i < parts.size(); ++i) {
            const Component &c = parts[i];
            // Per TrueType, 1 marks 16-bit arguments, 2 marks them as x/y offsets, 8 adds one
            // scale value, and 0x20 says another component follows, so it is set on all but the
            // last.
            const int flags = 1 | 2 | (c.scale ? 8 : 0) | (i + 1 < parts.size() ? 0x20 : 0);
            glyph += be16(flags) + be16(c.glyph) + be16(c.dx) + be16(c.dy);
            if (c.scale)
                glyph += be16(c.scale);
        }
        outlines << glyph;
    }
    // Short-format offsets hold byte offsets halved; every outline is built from 2-byte pieces, so
    // the halving is exact, and each entry is the end of the outlines so far.
    QByteArray glyf, loca = be16(0);
    for (const QByteArray &outline : outlines) {
        glyf += outline;
        loca += be16(int(glyf.size() / 2));
    }
    // All zero except the version and 1000 units per em; the zero index format at offset 50
    // selects the short offsets built above.
    QByteArray head(54, '\0');
    head.replace(0, 4, be32(0x00010000));
    head.replace(18, 2, be16(1000));
    // Ascender 800, descender -200, and the count of horizontal metrics at offset 34 set to every
    // glyph.
    QByteArray hhea(36, '\0');
    hhea.replace(0, 4, be32(0x00010000));
    hhea.replace(4, 2, be16(800));
    hhea.replace(6, 2, be16(-200));
    hhea.replace(34, 2, be16(glyphs));
    QByteArray hmtx, ids;
    // Every glyph advances 600 units with no side bearing, so 'AB' is one advance wider than 'A'
    // unless positioning changes it.
    for (int g = 0; g < glyphs; ++g)
        hmtx += be16(600) + be16(0);
    for (int g = 1; g < glyphs; ++g)
        ids += be16(g);
    // One subtable for platform 3, encoding 1, at offset 12, in format 6: a trimmed run starting
    // at 'A' that maps 'A' to 1, 'B' to 2, 'C' to 3 and on, with length 10 plus 2 per glyph.
    const QByteArray cmap = be16(0) + be16(1) + be16(3) + be16(1) + be32(12) + be16(6)
        + be16(10 + int(ids.size())) + be16(0) + be16('A') + be16(glyphs - 1) + ids;
    QList<std::pair<QByteArray, QByteArray>> tables{
        {"cmap", cmap}, {"glyf", glyf}, {"head", head}, {"hhea", hhea}, {"hmtx", hmtx},
        {"loca", loca}, {"maxp", be32(0x00005000) + be16(glyphs)}};
    if (lookups > 0) {
        // Version 1.0 with no script or feature lists and the lookup list at offset 10; each
        // lookup offset, for example 26 when lookups is 12, points just past the count and
        // offsets, so every lookup is the same one.
        QByteArray gpos = be32(0x00010000) + be16(0) + be16(0) + be16(10) + be16(lookups);
        for (int i = 0; i < lookups; ++i)
            gpos += be16(2 + 2 * lookups);
        // The shared lookup has type 2, pair adjustment, and flag 0, followed by its subtable
        // count.
        gpos += be16(2) + be16(0) + be16(subtables);
        // Each subtable offset points back at the offsets themselves: a format and coverage
        // that never match, so every query walks every subtable.
        for (int k = 0; k < subtables; ++k)
            gpos += be16(6);
        tables.append({"GPOS", gpos});
    }
    // Header with the table count; the three search fields stay zero, and directory entries of 16
    // bytes start at byte 12.
    QByteArray font = be32(0x00010000) + be16(int(tables.size())) + QByteArray(6, '\0');
    uint32_t offset = uint32_t(12 + 16 * tables.size());
    QByteArray data;
    for (const auto &[tag, table] : tables) {
        // Checksums are left zero; offsets count from the file start and lengths exclude the
        // padding added below.
        font += tag + be32(0) + be32(offset + uint32_t(data.size())) + be32(uint32_t(table.size()));
        data += table + QByteArray((4 - table.size() % 4) % 4, '\0');
    }
    return font + data;
}

} // namespace

// Registers Component so a data column can hold QList<QList<Component>>.
Q_DECLARE_METATYPE(Component)

class TestFontSlots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void builtinFontInSlotZero();
    void slotNumbersAndStates();
    void loadFromDrives_data();
    void loadFromDrives();
    void missingAndCorruptFiles();
    void measuring();
    void emptyAndBlankTexts();
    void tooWideTextDrawsNothing();
    void alignment_data();
    void alignment();
    void blendingAndColour();
    void utf16Text();
    void readerBounds();
    void craftedKerning_data();
    void craftedKerning();
    void craftedComposites_data();
    void craftedComposites();
    void fuzzFontFiles();
    void showcase();

private:
    // Writes bytes under the flash root and returns the matching a:/ path, or an empty array if
    // the write fails.
    QByteArray putFile(const QString &name, const QByteArray &bytes);

    QTemporaryDir m_dir;
    QByteArray m_builtin;
    QByteArray m_second;   // a proportional font with kerning and pair positioning
};

QByteArray TestFontSlots::putFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.path() + QStringLiteral("/flash/") + name;
    // Creates any subdirectories in the name, such as fonts/ in loadFromDrives.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // An empty path then makes the following load fail, which surfaces the write failure as a
    // wrong status.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QByteArray();
    return ("a:/" + name).toUtf8();
}

void TestFontSlots::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/flash")));
    QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/sd")));
    // The flash root comes first, so a: paths reach files written by putFile and b: paths reach
    // the sd directory.
    QCOMPARE(setDriveRoots((m_dir.path() + QStringLiteral("/flash")).toUtf8().constData(),
                           (m_dir.path() + QStringLiteral("/sd")).toUtf8().constData()),
             uint32_t(GFX_OK));
    QCOMPARE(gfxttf_Init(), uint32_t(GFX_OK));
    QVERIFY(gfxttf_SlotLoaded(0));
    // Keeps a copy of the built-in font's bytes from slot 0's buffer, so later tests can write it
    // to drives; the size check rejects an empty or tiny buffer.
    m_builtin = QByteArray(reinterpret_cast<const char *>(gfxttf_slots[0]->io.data),
                           int(gfxttf_slots[0]->io.size));
    QVERIFY(m_builtin.size() > 10000);
    QFile second(QString::fromLatin1(kSecondFont));
    QVERIFY(second.open(QIODevice::ReadOnly));
    m_second = second.readAll();
}

void TestFontSlots::init()
{
    // Slot 0 is skipped because it holds the built-in font and refuses unloading.
    for (uint8_t slot = 1; slot < GFXTTF_SLOT_COUNT; ++slot)
        gfxttf_UnloadSlot(slot);
}

void TestFontSlots::builtinFontInSlotZero()
{
    QCOMPARE(gfxttf_SlotName(0), "BI");
    QCOMPARE(gfxttf_slots[0]->io.mode, uint32_t(GFXTTF_IO_BUFFER));
    QCOMPARE(m_builtin.left(4), QByteArray("\x00\x01\x00\x00", 4));
    // A second start-up leaves exactly the built-in font.
    QCOMPARE(gfxttf_LoadSlot(3, 0, putFile(QStringLiteral("again.ttf"), m_builtin).constData()), uint32_t(GFX_OK));
    QCOMPARE(gfxttf_Init(), uint32_t(GFX_OK));
    QVERIFY(gfxttf_SlotLoaded(0));
    QVERIFY(!gfxttf_SlotLoaded(3));
}

void TestFontSlots::slotNumbersAndStates()
{
    const QByteArray path = putFile(QStringLiteral("mono.ttf"), m_builtin);
    QCOMPARE(gfxttf_LoadSlot(0, 0, path.constData()), uint32_t(GFX_ERR_FONT_SLOT_IN_USE));
    // Slot 16 is refused as unknown while 15 loads below, so the usable range here ends at 15.
    QCOMPARE(gfxttf_LoadSlot(16, 0, path.constData()), uint32_t(GFX_ERR_UNKNOWN));
    QCOMPARE(gfxttf_UnloadSlot(0), uint32_t(GFX_ERR_UNKNOWN));
    QCOMPARE(gfxttf_UnloadSlot(16), uint32_t(GFX_ERR_UNKNOWN));
    QCOMPARE(gfxttf_UnloadSlot(5), uint32_t(GFX_ERR_FONT_NOT_LOADED));
    QVERIFY(!gfxttf_SlotLoaded(16));
    QVERIFY(!gfxttf_SlotName(16));
    QVERIFY(!gfxttf_SlotName(5));

    QCOMPARE(gfxttf_LoadSlot(15, 0, path.constData()), uint32_t(GFX_OK));
    QVERIFY(gfxttf_SlotLoaded(15));
    // The slot's name is the path exactly as passed to the load.
    QCOMPARE(gfxttf_SlotName(15), "a:/mono.ttf");
    QCOMPARE(gfxttf_LoadSlot(15, 0, path.constData()), uint32_t(GFX_ERR_FONT_SLOT_IN_USE));
    QCOMPARE(gfxttf_UnloadSlot(15), uint32_t(GFX_OK));
    QVERIFY(!gfxttf_SlotLoaded(15));
    QCOMPARE(gfxttf_UnloadSlot(15), uint32_t(GFX_ERR_FONT_NOT_LOADED));

    uint32_t w = 0, h = 0;
    // An empty slot neither measures nor draws, with the same status for both.
    QCOMPARE(gfxttf_TextExtent(15, "x", 1, 0, 20, &w, &h), uint32_t(GFX_ERR_FONT_NOT_LOADED));
    TestCanvas canvas(40, 40);
    QCOMPARE(draw(canvas, "x", 0, 0, 20, 15), uint32_t(GFX_ERR_FONT_NOT_LOADED));
}

void TestFontSlots::loadFromDrives_data()
{
    QTest::addColumn<int>("options");
    QTest::newRow("whole file") << 0;
    QTest::newRow("streamed") << int(GFXTTF_OPT_STREAM);
}

void TestFontSlots::loadFromDrives()
{
    QFETCH(int, options);
    // The same font from a drive measures and draws exactly as the built-in copy.
    putFile(QStringLiteral("fonts/mono.ttf"), m_builtin);
    // The file was written as fonts/mono.ttf, yet the upper-case drive letter, directory and name
    // still resolve.
    QCOMPARE(gfxttf_LoadSlot(1, uint8_t(options), "A:/Fonts/Mono.TTF"), uint32_t(GFX_OK));
    // The option byte chooses streamed reads over reading the whole file.
    QCOMPARE(gfxttf_slots[1]->io.mode, options ? uint32_t(GFXTTF_IO_STREAM) : uint32_t(GFXTTF_IO_FILE));
    QCOMPARE(extent("Slot one", 1), extent("Slot one", 0));
    TestCanvas fromDrive(120, 40), builtin(120, 40);
    // Same text, flags and origin on both canvases, so identical rows prove identical rendering.
    QCOMPARE(draw(fromDrive, "Slot one", 0x11, 2, 20, 1), uint32_t(GFX_OK));
    QCOMPARE(draw(builtin, "Slot one", 0x11, 2, 20, 0), uint32_t(GFX_OK));
    QCOMPARE(fromDrive.rows(), builtin.rows());

    // Another font on the other drive in every remaining slot.
    QFile copy(m_dir.path() + QStringLiteral("/sd/sans.ttf"));
    QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(m_second) == m_second.size());
    copy.close();
    // A path with no slash after the drive letter also resolves.
    for (uint8_t slot = 2; slot < GFXTTF_SLOT_COUNT; ++slot)
        QCOMPARE(gfxttf_LoadSlot(slot, uint8_t(options), "b:sans.ttf"), uint32_t(GFX_OK));
    // The second font is proportional, so narrow letters take less room than in the monospaced
    // built-in.
    QVERIFY(extent("iiiii", 2).width() < extent("iiiii", 0).width());
    QCOMPARE(extent("WAVE", 15), extent("WAVE", 2));
}

void TestFontSlots::missingAndCorruptFiles()
{
    QCOMPARE(gfxttf_LoadSlot(4, 0, "a:/none.ttf"), uint32_t(GFX_ERR_STORAGE));
    QVERIFY(!gfxttf_SlotLoaded(4) && !gfxttf_SlotName(4));
    QCOMPARE(gfxttf_LoadSlot(4, GFXTTF_OPT_STREAM, "b:/none.ttf"), uint32_t(GFX_ERR_STORAGE));
    // A bare drive root and a path climbing out of the root are both reported as not found rather
    // than as storage errors.
    QCOMPARE(gfxttf_LoadSlot(4, 0, "a:/"), uint32_t(GFX_ERR_FILE_NOT_FOUND));
    QCOMPARE(gfxttf_LoadSlot(4, 0, "a:/../escape.ttf"), uint32_t(GFX_ERR_FILE_NOT_FOUND));
    QVERIFY(!gfxttf_SlotName(4));

    const QByteArray text = putFile(QStringLiteral("notes.ttf"), QByteArray("this is not a font at all\n").repeated(20));
    QCOMPARE(gfxttf_LoadSlot(4, 0, text.constData()), uint32_t(GFX_ERR_FILE_FORMAT));
    QVERIFY(!gfxttf_SlotLoaded(4));
    QCOMPARE(gfxttf_LoadSlot(4, GFXTTF_OPT_STREAM, text.constData()), uint32_t(GFX_ERR_FILE_FORMAT));

    const QByteArray cut = putFile(QStringLiteral("cut.ttf"), m_builtin.left(m_builtin.size() / 2));
    QCOMPARE(gfxttf_LoadSlot(4, 0, cut.constData()), uint32_t(GFX_ERR_FILE_FORMAT));
    const QByteArray empty = putFile(QStringLiteral("empty.ttf"), QByteArray());
    // Only failure is required for an empty file, not a particular status.
    QVERIFY(gfxttf_LoadSlot(4, 0, empty.constData()) != GFX_OK);
    QVERIFY(!gfxttf_SlotLoaded(4));

    // The slot is free again after every failure.
    QCOMPARE(gfxttf_LoadSlot(4, 0, putFile(QStringLiteral("good.ttf"), m_builtin).constData()), uint32_t(GFX_OK));
}

void TestFontSlots::measuring()
{
    const QSize one = extent("M", 0, 30);
    const QSize four = extent("MMMM", 0, 30);
    QVERIFY(one.width() > 0 && one.height() > 0);
    // A monospaced font: each further letter adds one advance, whatever its shape.
    const int advance = (four.width() - one.width()) / 3;
    QVERIFY(advance >= one.width() / 2);
    QCOMPARE(extent("MMMMMMM", 0, 30).width() - four.width(), 3 * advance);
    QVERIFY(extent("M", 0, 60).height() > one.height());
    // The descender of 'g' extends the height below the baseline.
    QVERIFY(extent("gM", 0, 30).height() > one.height());

    // The layout's own figures: width spans every box, the cell the union at one origin.
    const float scale = stbtt_ScaleForPixelHeight(&gfxttf_slots[0]->info, 30);
    const TextLayout layout = gfxttf_Layout(gfxttf_slots[0], "Mg", 2, 0, scale);
    QCOMPARE(layout.width, extent("Mg", 0, 30).width());
    QCOMPARE(layout.height, layout.cellHeight);
    QVERIFY(layout.top < 0);
    QVERIFY(layout.cellWidth <= layout.width);
}

void TestFontSlots::emptyAndBlankTexts()
{
    // Empty text measures 1 by 1, and so does text whose characters all lack glyphs, while blanks
    // measure zero width and zero height.
    QCOMPARE(extent(""), QSize(1, 1));
    const QByteArray unmapped("\xFF\xFF\x78\x03", 4);   // U+FFFF and U+0378 have no glyphs
    QCOMPARE(extent(unmapped, 0, 20, 1), QSize(1, 1));
    QCOMPARE(extent(" ").width(), 0);
    QCOMPARE(extent("   ").height(), 0);

    TestCanvas four(4, 4), three(3, 3);
    // A 4 by 4 target accepts empty text but 3 by 3 is refused; the 1 by 1 extent appears to round
    // up to 4, as in tooWideTextDrawsNothing.
    QCOMPARE(draw(four, "", 0, 0, 0), uint32_t(GFX_OK));
    QCOMPARE(gfxttf_DrawText(0, unmapped.constData(), 4, 1, 20, 0, kWhite, 0, 0, four.surface()), uint32_t(GFX_OK));
    QVERIFY(drawnBox(four, 0).empty());
    QCOMPARE(draw(three, "", 0, 0, 0), uint32_t(GFX_ERR_GFX_SIZE));

    TestCanvas wide(200, 40);
    // Text of blanks only is refused with a general error and leaves the target untouched.
    QCOMPARE(draw(wide, "    ", 0, 10, 20), uint32_t(GFX_ERR_UNKNOWN));
    QVERIFY(drawnBox(wide, 0).empty());
}

void TestFontSlots::tooWideTextDrawsNothing()
{
    const QByteArray text = "Far too wide";
    const QSize size = extent(text);
    // Widths round up to a multiple of 4: 61 pixels need 64, and a target one pixel narrower is
    // refused.
    const int needed = (size.width() + 3) & ~3;
    TestCanvas narrow{uint32_t(needed - 1), 40};
    QCOMPARE(draw(narrow, text, 0x11, 0, 20), uint32_t(GFX_ERR_GFX_SIZE));
    QVERIFY(drawnBox(narrow, 0).empty());
    TestCanvas exact{uint32_t(needed), 40};
    QCOMPARE(draw(exact, text, 0x11, 0, 20), uint32_t(GFX_OK));
    QVERIFY(!drawnBox(exact, 0).empty());
    TestCanvas low{uint32_t(needed), 4};
    // Height rounds up the same way, so a 4-pixel-high target is too low for this text.
    QCOMPARE(draw(low, text, 0x11, 0, 2), uint32_t(GFX_ERR_GFX_SIZE));
}

void TestFontSlots::alignment_data()
{
    QTest::addColumn<uint>("flags");
    QTest::addColumn<int>("shiftX");   // in text widths (rounded up to 4), times 2
    QTest::addColumn<int>("shiftY");   // 0 baseline, 1 hanging below y, 2 middle of the digit 8
    QTest::newRow("left middle (0x11)") << 0x11u << 0 << 2;
    QTest::newRow("none: left middle") << 0u << 0 << 2;
    QTest::newRow("centre middle (0x12)") << 0x12u << -1 << 2;
    QTest::newRow("right middle (0x14)") << 0x14u << -2 << 2;
    QTest::newRow("left top (9)") << 9u << 0 << 1;
    QTest::newRow("right top (12)") << 12u << -2 << 1;
    QTest::newRow("right baseline (0x24)") << 0x24u << -2 << 0;
}

void TestFontSlots::alignment()
{
    QFETCH(uint, flags);
    QFETCH(int, shiftX);
    QFETCH(int, shiftY);
    const QByteArray text = "Align 8g";
    const uint8_t size = 24;
    const QSize measured = extent(text, 0, size);
    // The same rounding to multiples of 4 that the engine uses for the drawn box.
    const int W = (measured.width() + 3) & ~3, H = (measured.height() + 3) & ~3;
    const float scale = stbtt_ScaleForPixelHeight(&gfxttf_slots[0]->info, size);
    // Top of '8' relative to the baseline, negative because it lies above it; half of it is where
    // the middle alignment places y.
    const int eightTop = gfxttf_Layout(gfxttf_slots[0], "8", 1, 0, scale).top;

    // The reference: the same text on its baseline at the left (flag 32 only).
    const int x = 150, y = 50;
    TestCanvas reference(300, 100), aligned(300, 100);
    QCOMPARE(draw(reference, text, 0x20, x, y, 0, size), uint32_t(GFX_OK));
    QCOMPARE(draw(aligned, text, flags, x, y, 0, size), uint32_t(GFX_OK));
    const int dx = shiftX * W / 2;
    // For a top of -16, middle alignment moves the text 8 pixels down relative to the baseline
    // reference; hanging text moves down by the whole rounded height.
    const int dy = shiftY == 0 ? 0 : shiftY == 1 ? H : -eightTop / 2;
    // Compares a 120 by 40 window around each text's start, shifted by the expected offset, so
    // only placement differs.
    QCOMPARE(aligned.rows(uint32_t(x + dx - 20), uint32_t(y + dy - 30), 120, 40),
             reference.rows(uint32_t(x - 20), uint32_t(y - 30), 120, 40));
    const Box box = drawnBox(aligned, 0);
    // Drawn pixels must stay within the rounded box whatever the alignment.
    QVERIFY(box.right - box.left + 1 <= W);
    QVERIFY(box.bottom - box.top + 1 <= H);
    // File name carries the flags as two hex digits.
    saveSurface(*aligned.surface(), QStringLiteral("engine_text_align_%1").arg(flags, 2, 16, QLatin1Char('0')));
}

void TestFontSlots::blendingAndColour()
{
    // On a mid-grey background the text is the plain colour where fully covered and a mix
    // between the two elsewhere; the edges must show both.
    const uint16_t grey = 0x8000 | 8 << 10 | 8 << 5 | 8;
    const uint16_t colour = 0xF800;   // RGB565 red
    TestCanvas canvas(200, 80, grey);
    QCOMPARE(gfxttf_DrawText(0, "Blend", 5, 0, 60, 0x11, colour, 2, 40, canvas.surface()), uint32_t(GFX_OK));
    int plain = 0, mixed = 0;
    for (uint32_t y = 0; y < 80; ++y) {
        for (uint32_t x = 0; x < 200; ++x) {
            const uint16_t p = canvas.pixel(x, y);
            if (p == grey)
                continue;
            // Every pixel the text touches keeps the top bit set.
            QVERIFY(p & 0x8000);
            // The RGB565 colour is converted to the canvas's layout before comparing.
            if (p == gfxRgb565ToArgb1555(colour)) {
                ++plain;
                continue;
            }
            ++mixed;
            // A mix between grey (8,8,8) and red (31,0,0) has red from 8 to 31 and equal green and
            // blue no higher than 8.
            const int r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
            QVERIFY(r >= 8 && r <= 31);
            QVERIFY(g <= 8 && b <= 8 && g == b);
        }
    }
    QVERIFY(plain > 50);
    QVERIFY(mixed > 20);
    saveSurface(*canvas.surface(), QStringLiteral("engine_text_blend"), 2);
}

void TestFontSlots::utf16Text()
{
    const QString text = QStringLiteral("Жук");
    QByteArray units;
    for (QChar c : text) {
        // UTF-16 units go in low byte first.
        units.append(char(c.unicode() & 0xFF));
        units.append(char(c.unicode() >> 8));
    }
    const QSize wide = extent(units, 0, 20, 1);
    QVERIFY(wide.width() > 0);
    QCOMPARE(extent(units + 'x', 0, 20, 1), wide);   // an odd last byte is ignored
    // UTF-16 text of plain letters must measure exactly as the same letters in 8-bit text.
    QCOMPARE(extent(QByteArray("H\0i\0", 4), 0, 20, 1), extent("Hi"));
    TestCanvas canvas(120, 40);
    QCOMPARE(gfxttf_DrawText(0, units.constData(), uint16_t(units.size()), 1, 20, 0x11, kWhite, 2, 20,
                             canvas.surface()),
             uint32_t(GFX_OK));
    QVERIFY(!drawnBox(canvas, 0).empty());
}

void TestFontSlots::readerBounds()
{
    const uint8_t bytes[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    GFXTTF_IO_t io;
    // Reads past the end give 0: a 32-bit read at 5 needs bytes 5 to 8 and byte 8 is outside, and
    // an offset of 0xFFFFFFFE plus 4 wraps past 32 bits yet still yields zeros.
    QCOMPARE(gfxttf_IoOpenBuffer(bytes, 8, &io), uint32_t(GFX_OK));
    QCOMPARE(int(gfxttf_IoReadU8(&io, 7)), 0xF0);
    QCOMPARE(int(gfxttf_IoReadU16(&io, 1)), 0x3456);
    QCOMPARE(gfxttf_IoReadU32(&io, 4), 0x9ABCDEF0u);
    QCOMPARE(gfxttf_IoReadU32(&io, 5), 0u);
    QCOMPARE(int(gfxttf_IoReadU8(&io, 8)), 0);
    uint8_t block[4];
    gfxttf_IoRead(&io, block, 4, 4);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(block), 4), QByteArray("\x9A\xBC\xDE\xF0"));
    gfxttf_IoRead(&io, block, 4, 5);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(block), 4), QByteArray(4, '\0'));
    gfxttf_IoRead(&io, block, 4, 0xFFFFFFFE);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(block), 4), QByteArray(4, '\0'));
    QCOMPARE(gfxttf_IoClose(&io), uint32_t(GFX_OK));
    // A closed reader returns 0 instead of reading freed or stale data.
    QCOMPARE(gfxttf_IoReadU16(&io, 0), uint16_t(0));

    // The same values from the drive, read on demand and copied whole.
    const QByteArray path = putFile(QStringLiteral("eight.bin"), QByteArray(reinterpret_cast<const char *>(bytes), 8));
    QCOMPARE(gfxttf_IoOpenStream(path.constData(), &io), uint32_t(GFX_OK));
    QCOMPARE(io.size, 8u);
    QCOMPARE(gfxttf_IoReadU32(&io, 2), 0x56789ABCu);
    // A 16-bit read at 7 would need byte 8, so it gives 0 in streamed mode too.
    QCOMPARE(gfxttf_IoReadU16(&io, 7), uint16_t(0));
    gfxttf_IoRead(&io, block, 2, 6);
    QCOMPARE(int(block[0]), 0xDE);
    gfxttf_IoClose(&io);
    QCOMPARE(gfxttf_IoOpenFile(path.constData(), &io), uint32_t(GFX_OK));
    QCOMPARE(io.mode, uint32_t(GFXTTF_IO_FILE));
    QCOMPARE(gfxttf_IoReadU16(&io, 6), uint16_t(0xDEF0));
    gfxttf_IoClose(&io);
    // A missing file leaves the reader closed, so later reads yield zeros.
    QCOMPARE(gfxttf_IoOpenFile("a:/missing.bin", &io), uint32_t(GFX_ERR_STORAGE));
    QCOMPARE(io.mode, uint32_t(GFXTTF_IO_CLOSED));
}

void TestFontSlots::craftedKerning_data()
{
    QTest::addColumn<int>("lookups");
    QTest::addColumn<int>("subtables");
    QTest::addColumn<uint>("status");
    // 12 lookups of 40 subtables each, 480 steps per pair, loads; the larger counts are refused
    // when loading.
    QTest::newRow("a few") << 12 << 40 << uint(GFX_OK);
    QTest::newRow("one lookup, every subtable") << 1 << 65535 << uint(GFX_ERR_FILE_FORMAT);
    QTest::newRow("every lookup, no subtables") << 32766 << 0 << uint(GFX_ERR_FILE_FORMAT);
    QTest::newRow("every lookup sharing every subtable") << 32766 << 65535 << uint(GFX_ERR_FILE_FORMAT);
}

// Each kerning query walks every lookup and every pair-adjustment subtable: a font may not ask
// for billions of steps per glyph pair.
void TestFontSlots::craftedKerning()
{
    QFETCH(int, lookups);
    QFETCH(int, subtables);
    QFETCH(uint, status);
    const QByteArray path = putFile(QStringLiteral("kerning.ttf"), craftedFont({}, lookups, subtables));
    QCOMPARE(gfxttf_LoadSlot(3, 0, path.constData()), uint32_t(status));
    QCOMPARE(gfxttf_SlotLoaded(3), status == GFX_OK);
    if (status == GFX_OK) {
        // No subtable ever matches, so the pair keeps its full advance.
        QVERIFY(extent("AB", 3).width() > extent("A", 3).width());
        TestCanvas canvas(160, 64);
        QCOMPARE(draw(canvas, "ABABAB", 0x12, 80, 32, 3), uint32_t(GFX_OK));
    }
}

void TestFontSlots::craftedComposites_data()
{
    QTest::addColumn<QList<QList<Component>>>("composites");
    QTest::addColumn<uint>("status");
    // 0x7FFF in 2.14 fixed point is just under 2.0.
    const int twice = 0x7FFF;   // just under 2 in 2.14 fixed point
    // Glyph 1 placed at 1000 spans 1000 to 1500 units, well inside 16 bits.
    QTest::newRow("placed inside the range") << QList<QList<Component>>{{{1, 1000, -500}, {2, -1000, 200}}} << uint(GFX_OK);
    QTest::newRow("scaled inside the range") << QList<QList<Component>>{{{1, 2000, 0, twice}}} << uint(GFX_OK);
    // 32500 plus the square's 700-unit height reaches 33200, above 32767.
    QTest::newRow("past the top") << QList<QList<Component>>{{{1, 0, 0}, {2, 0, 32500}}} << uint(GFX_ERR_FILE_FORMAT);
    // 32767 plus the square's 500-unit width passes the limit.
    QTest::newRow("past the right") << QList<QList<Component>>{{{1, 32767, 0}}} << uint(GFX_ERR_FILE_FORMAT);
    // A scale of -0x4000 is -1.0, mirroring the square so it spans -32768 down to -33268.
    QTest::newRow("mirrored past the left") << QList<QList<Component>>{{{1, -32768, 0, -0x4000}}} << uint(GFX_ERR_FILE_FORMAT);
    // The offset is scaled with the outline: 2 x (2 x 500 + 16000) units.
    QTest::newRow("scale applied to the offset") << QList<QList<Component>>{{{1, 16000, 0, twice}}} << uint(GFX_ERR_FILE_FORMAT);
    // Glyph 4 places the first composite 20000 units further, so the square reaches 40500 although
    // each single step stays inside.
    QTest::newRow("nested, each step inside") << QList<QList<Component>>{{{1, 20000, 0}}, {{3, 20000, 0}}} << uint(GFX_ERR_FILE_FORMAT);
}

// The rasteriser keeps placed outline coordinates in 16 bits; a composite that would place them
// beyond is refused before any text is drawn with it.
void TestFontSlots::craftedComposites()
{
    QFETCH(QList<QList<Component>>, composites);
    QFETCH(uint, status);
    const QByteArray path = putFile(QStringLiteral("composite.ttf"), craftedFont(composites));
    QCOMPARE(gfxttf_LoadSlot(3, 0, path.constData()), uint32_t(status));
    QCOMPARE(gfxttf_SlotLoaded(3), status == GFX_OK);
    TestCanvas canvas(400, 64);
    // Drawn even after a refused load, which must report the slot empty and write nothing outside
    // the canvas.
    const uint32_t drawn = draw(canvas, "ABCD", GFXTTF_ALIGN_LEFT | GFXTTF_ALIGN_TOP, 0, 0, 3, 10);
    QCOMPARE(drawn, status == GFX_OK ? uint32_t(GFX_OK) : uint32_t(GFX_ERR_FONT_NOT_LOADED));
    QVERIFY(canvas.guardsIntact());
}

void TestFontSlots::fuzzFontFiles()
{
    // Random bytes, real and crafted fonts with random bytes changed, and cut fonts: each load
    // either fails with a status and leaves the slot empty, or gives a font that measures and
    // draws.
    QRandomGenerator random(20261214);
    TestCanvas canvas(160, 64);
    // Both crafted fonts are refused unchanged, so any mutant that loads must still render within
    // bounds.
    const QByteArray kerningWalk = craftedFont({}, 32766, 65535);
    const QByteArray farComposite = craftedFont({{{1, 0, 0}, {2, 32767, 0}}});
    int loaded = 0;
    for (int i = 0; i < 400; ++i) {
        QByteArray bytes;
        // Every fourth case is random bytes, and half of those start with the same four bytes the
        // built-in font begins with, to get past the first check.
        if (i % 4 == 0) {
            bytes.resize(random.bounded(0, 4096));
            for (char &b : bytes)
                b = char(random.bounded(256));
            if (i % 8 == 0 && bytes.size() >= 4)
                memcpy(bytes.data(), "\x00\x01\x00\x00", 4);
        } else {
            // The crafted fonts change little, if at all, so that their attack mostly survives.
            const bool crafted = i % 8 == 2 || i % 8 == 6;
            // By i % 8: 2 takes the kerning font, 5 the second font, 6 the composite font, and 1,
            // 3 and 7 the built-in font.
            switch (i % 8) {
            case 2: bytes = kerningWalk; break;
            case 5: bytes = m_second; break;
            case 6: bytes = farComposite; break;
            default: bytes = m_builtin; break;
            }
            if (i % 4 == 3)
                bytes.truncate(random.bounded(12, int(bytes.size())));
            const int flips = crafted ? random.bounded(0, 4) : random.bounded(1, 40);
            // Most changes land in the table directory and the tables' headers, where they do
            // the most damage; the rest anywhere.
            for (int f = 0; f < flips; ++f) {
                // Half the changes fall in the first 2048 bytes, or the whole file if shorter.
                const int at = random.bounded(2) ? random.bounded(std::min<int>(2048, int(bytes.size())))
                                                 : random.bounded(int(bytes.size()));
                bytes[at] = char(random.bounded(256));
            }
        }
        const QByteArray path = putFile(QStringLiteral("fuzz.ttf"), bytes);
        // Slots cycle through 1 to 15, and the option byte alternates between 0 and 1.
        const uint8_t slot = uint8_t(1 + i % 15);
        const uint32_t status = gfxttf_LoadSlot(slot, uint8_t(i & 1), path.constData());
        if (status != GFX_OK) {
            QVERIFY(!gfxttf_SlotLoaded(slot));
            // Every failure status must have a text.
            QVERIFY(gfxStatusText(status));
            continue;
        }
        ++loaded;
        const char text[] = "Fuzz 0123 gjW ABC";
        uint32_t w = 0, h = 0;
        QCOMPARE(gfxttf_TextExtent(slot, text, sizeof(text) - 1, 0, uint8_t(random.bounded(4, 60)), &w, &h), uint32_t(GFX_OK));
        // The status is not checked here because the origin may fall off the canvas; only the
        // guards matter.
        gfxttf_DrawText(slot, text, sizeof(text) - 1, 0, uint8_t(random.bounded(4, 40)), 0x12, kWhite,
                        random.bounded(-20, 180), random.bounded(-20, 80), canvas.surface());
        QVERIFY(canvas.guardsIntact());
        // Unloaded at once so each slot is free when the cycle returns to it.
        QCOMPARE(gfxttf_UnloadSlot(slot), uint32_t(GFX_OK));
    }
    // Without one successful load the measuring and drawing branch would never have run.
    QVERIFY(loaded > 0);

    // Random sizes and places with the built-in font never write outside the target.
    for (int i = 0; i < 300; ++i) {
        // Targets as small as 1 by 1, lengths 0 to 4, sizes 0 to 255 and flags 0 to 63 cover
        // degenerate calls.
        TestCanvas target{uint32_t(random.bounded(1, 100)), uint32_t(random.bounded(1, 60))};
        const char text[] = "Wy|8";
        gfxttf_DrawText(0, text, uint16_t(random.bounded(0, 5)), 0, uint8_t(random.bounded(0, 256)),
                        uint32_t(random.bounded(0, 64)), kWhite, random.bounded(-200, 200),
                        random.bounded(-200, 200), target.surface());
        QVERIFY(target.guardsIntact());
    }
}

void TestFontSlots::showcase()
{
    // Crosshair lines through the centre and texts in several alignments give a picture for
    // inspection; only a successful save is checked.
    TestCanvas canvas(480, 128, 0x8000);
    GfxSurface *s = canvas.surface();
    gfxLine(s, 240, 0, 240, 127, 1, 0x801F);
    gfxLine(s, 0, 64, 479, 64, 1, 0x801F);
    gfxttf_DrawText(0, "left, middle", 12, 0, 22, 0x11, 0xFFE0, 4, 20, s);
    gfxttf_DrawText(0, "centre, middle", 14, 0, 22, 0x12, 0x07FF, 240, 64, s);
    gfxttf_DrawText(0, "right, middle", 13, 0, 22, 0x14, 0xF81F, 476, 100, s);
    gfxttf_DrawText(0, "top", 3, 0, 16, 9, 0xFFFF, 244, 4, s);
    gfxttf_DrawText(0, "baseline", 8, 0, 16, 0x24, 0xFFFF, 236, 60, s);
    QVERIFY(!saveSurface(*s, QStringLiteral("engine_text"), 2).isEmpty());
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestFontSlots)
#include "tst_fontslots.moc"
