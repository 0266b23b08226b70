/*
 * Checks TTF text objects, which render a string from a loaded font slot into a one-byte-per-pixel
 * alpha map that is placed by paint offsets around the object's baseline point. initTestCase sets
 * up the drive roots in a temporary directory, initialises the font engine and copies the font
 * that slot 0 already holds. That copy is then written to disk and loaded into other slots, or
 * loaded after being damaged. The tests compare maps, offsets and bounding rectangles to cover
 * justification, UTF-16 text, renders that fail and leave the old map, which edits cause a
 * re-render, the text length limit, damaged fonts and cloning.
 */
#include "gfxfile.h"
#include "gfxttf.h"
#include "hvgfxobject_ttf.h"
#include "objecttests.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Table rows used here, counted from Object Type at row 0; rows 0, 1, 3 and 5 are not used by
// name.
enum Row { RowX = 2, RowOptions = 6, RowText = 7, RowSlot = 8, RowSize = 9, RowColour = 10, RowOpacity = 11 };

// Slot that initTestCase loads from a file on disk, as opposed to slot 0, which already holds a
// font after gfxttf_Init.
constexpr uint8_t kDriveSlot = 3;

// Returns the alpha map as bytes, one per pixel, so that width times height covers the whole
// buffer; with no buffer it returns an empty array, so two objects without buffers compare equal.
QByteArray mapOf(const GfxObjectRecord &record)
{
    if (!record.buffer)
        return QByteArray();
    return QByteArray(static_cast<const char *>(record.buffer), int(record.bufferWidth * record.bufferHeight));
}

// Counts the nonzero pixels of the map, which is a rough measure of how much text was drawn.
int inkOf(const GfxObjectRecord &record)
{
    int ink = 0;
    for (char byte : mapOf(record))
        ink += byte != 0;
    return ink;
}

} // namespace

class TestTTF : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newObject();
    void rows();
    void justification_data();
    void justification();
    void utf16PairsBytes();
    void failedRendersKeepTheMap();
    void repaintOnlyEdits();
    void longTextKeepsItsLength();
    void corruptFontsAreRefused_data();
    void corruptFontsAreRefused();
    void clones();

private:
    QByteArray putFile(const QString &name, const QByteArray &bytes);

    QTemporaryDir m_dir;
    QByteArray m_font;
};

// Writes the bytes under the flash root and returns the drive path "a:" plus the name, the form
// gfxttf_LoadSlot accepts for that root; if the write is short or fails, it returns an empty
// array.
QByteArray TestTTF::putFile(const QString &name, const QByteArray &bytes)
{
    QFile file(m_dir.path() + QStringLiteral("/flash/") + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QByteArray();
    return ("a:" + name).toUtf8();
}

void TestTTF::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/flash")));
    QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/sd")));
    QCOMPARE(setDriveRoots((m_dir.path() + QStringLiteral("/flash")).toUtf8().constData(),
                           (m_dir.path() + QStringLiteral("/sd")).toUtf8().constData()),
             uint32_t(GFX_OK));
    QCOMPARE(gfxttf_Init(), uint32_t(GFX_OK));
    // Keeps a copy of the font bytes that slot 0 holds, for reuse as a file and as the base for
    // the damaged fonts.
    m_font = QByteArray(reinterpret_cast<const char *>(gfxttf_slots[0]->io.data), int(gfxttf_slots[0]->io.size));
    QCOMPARE(gfxttf_LoadSlot(kDriveSlot, 0, putFile(QStringLiteral("mono.ttf"), m_font).constData()),
             uint32_t(GFX_OK));
}

void TestTTF::newObject()
{
    HVGfxObject_TTF text(nullptr, 5);
    const GfxObjectRecord &r = text.record;
    QCOMPARE(r.type, uint32_t(GFX_OBJ_TTF));
    QCOMPARE(r.pixelFormat, uint32_t(GFX_PIXFMT_A8));
    QCOMPARE(int(r.setUp), 1);
    QCOMPARE(r.typePart, static_cast<void *>(&text.props));
    QCOMPARE(QByteArray(text.props.text), QByteArray("new text"));
    QCOMPARE(int(text.props.textLength), 8);
    QCOMPARE(int(text.props.options), 0);
    // The baseline one default font size below the start: 10 + 28.
    QCOMPARE(r.x, 10);
    QCOMPARE(r.y, 38);
    QVERIFY(r.buffer);
    // The map's width and height are padded to multiples of 4.
    QCOMPARE(r.bufferWidth % 4, 0u);
    QCOMPARE(r.bufferHeight % 4, 0u);
    QVERIFY(r.bufferWidth >= 8 * 10);
    // The map starts above the baseline, by less than one font size of 28.
    QVERIFY(r.paintOffsetY < 0 && r.paintOffsetY > -28);
    QVERIFY(inkOf(r) > 100);
    // The item's rectangle is the record position moved by the paint offsets, with the map's size.
    QCOMPARE(text.item->boundingRect(),
             QRectF(10 + r.paintOffsetX, 38 + r.paintOffsetY, r.bufferWidth, r.bufferHeight));
    QVERIFY(saveLook(text, QStringLiteral("ttf_new")));
}

void TestTTF::rows()
{
    HVGfxObject_TTF text(nullptr, 1);
    const QAbstractItemModel *model = text.tableModel;
    QCOMPARE(rowLabels(model), (QStringList{"Object Type", "ID Number", "X Coordinate", "Y Coordinate", "Z-Index",
                                            "Touch Reporting", "Text Options", "Text String", "Font Slot",
                                            "Font Size", "Text Color", "Opacity"}));
    QCOMPARE(rowKinds(model), (QList<int>{7, 0, 1, 1, 2, 9, 9, 6, 3, 3, 10, 3}));
    // Only options, text, slot and size force a re-render; repaintOnlyEdits relies on this.
    QCOMPARE(redrawRows(text.tableModel), (QList<int>{6, 7, 8, 9}));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("TTF Text"));
    QCOMPARE(model->index(RowOptions, 1).data().toString(), QStringLiteral("Justify Left"));
    QCOMPARE(model->index(RowOptions, 0).data(HVGfxObjectTable::LabelsRole).toStringList(),
             (QStringList{"Justify Left", "Justify Center", "Justify Right", "UTF16 + Left", "UTF16 + Center",
                          "UTF16 + Right"}));
    QVERIFY(edit(text, RowOptions, 18));
    QCOMPARE(model->index(RowOptions, 1).data().toString(), QStringLiteral("UTF16 + Right"));
    QVERIFY(!edit(text, RowSize, 3));
    QVERIFY(!edit(text, RowSize, 201));
    QVERIFY(!edit(text, RowSlot, 16));
}

void TestTTF::justification_data()
{
    QTest::addColumn<int>("options");
    // For example, with a map width W of 120: left gives paintOffsetX equal to the left-justified
    // offset, center gives that offset minus 60, and right gives that offset minus 120.
    QTest::addColumn<int>("shift");   // in map widths: 0, -1/2 or -1

    QTest::newRow("left") << 0 << 0;
    QTest::newRow("center") << int(GFX_TTF_CENTER) << 1;
    QTest::newRow("right") << int(GFX_TTF_RIGHT) << 2;
    // With both flags set, the center flag is the one applied.
    QTest::newRow("center wins over right") << int(GFX_TTF_CENTER | GFX_TTF_RIGHT) << 1;
    QTest::newRow("utf16 right") << int(GFX_TTF_UTF16 | GFX_TTF_RIGHT) << 2;
}

void TestTTF::justification()
{
    QFETCH(int, options);
    QFETCH(int, shift);

    const bool utf16 = options & GFX_TTF_UTF16;
    const QByteArray word = utf16 ? QByteArray("H\0i\0!\0", 6) : QByteArray("Hi!");
    HVGfxObject_TTF left(nullptr, 1), text(nullptr, 2);
    // Both objects get the same slot, size, x position and text, so their maps can differ only
    // through the options.
    for (HVGfxObject_TTF *object : {&left, &text}) {
        QVERIFY(edit(*object, RowSlot, kDriveSlot));
        QVERIFY(edit(*object, RowSize, 40));
        QVERIFY(edit(*object, RowX, 200));
        memcpy(object->props.text, word.constData(), size_t(word.size()));
        object->props.textLength = uint8_t(word.size());
    }
    // The left-justified reference keeps the UTF-16 flag when the tested case has it, so that both
    // render the same characters.
    QVERIFY(edit(left, RowOptions, utf16 ? GFX_TTF_UTF16 : 0));
    QVERIFY(edit(text, RowOptions, options));

    // The same map, moved by the map's width (a multiple of 4) or half of it.
    const GfxObjectRecord &l = left.record, &r = text.record;
    QVERIFY(inkOf(r) > 50);
    QCOMPARE(mapOf(r), mapOf(l));
    QCOMPARE(r.bufferWidth % 4, 0u);
    QCOMPARE(r.paintOffsetY, l.paintOffsetY);
    const int W = int(r.bufferWidth);
    QCOMPARE(r.paintOffsetX, l.paintOffsetX - (shift == 2 ? W : shift == 1 ? W / 2 : 0));
    QVERIFY(l.paintOffsetX >= 0);
    // When the left-justified map starts right at x, right justification ends the map at x = 200
    // and centring puts its middle there.
    if (l.paintOffsetX == 0 && shift == 2)
        QCOMPARE(text.item->boundingRect().right(), 200.0);
    if (l.paintOffsetX == 0 && shift == 1)
        QCOMPARE(text.item->boundingRect().center().x(), 200.0);
    QVERIFY(saveLook(text, QStringLiteral("ttf_") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_')));
}

void TestTTF::utf16PairsBytes()
{
    HVGfxObject_TTF latin(nullptr, 1), wide(nullptr, 2);
    QVERIFY(edit(latin, RowText, QStringLiteral("AB")));
    // Little-endian byte pairs, so "A\0B\0" decodes to the same two characters as the Latin-1
    // "AB".
    memcpy(wide.props.text, "A\0B\0", 4);
    wide.props.textLength = 4;
    QVERIFY(edit(wide, RowOptions, GFX_TTF_UTF16));
    QCOMPARE(mapOf(wide.record), mapOf(latin.record));
    QCOMPARE(wide.record.paintOffsetX, latin.record.paintOffsetX);

    // Typed as Latin-1, "AB" pairs up into the one character U+4241, which this font lacks: no
    // extent, so the last map stays.
    QVERIFY(edit(wide, RowText, QStringLiteral("AB")));
    QCOMPARE(gfxttf_RenderText(&wide.record, 0), uint32_t(GFX_ERR_UNKNOWN));
    QCOMPARE(mapOf(wide.record), mapOf(latin.record));
}

void TestTTF::failedRendersKeepTheMap()
{
    // Slot 7 gets its own copy of the font, so that unloading it does not disturb slots 0 and 3,
    // which other tests use.
    QCOMPARE(gfxttf_LoadSlot(7, 0, putFile(QStringLiteral("seven.ttf"), m_font).constData()), uint32_t(GFX_OK));
    HVGfxObject_TTF text(nullptr, 1);
    QVERIFY(edit(text, RowSlot, 7));
    QVERIFY(edit(text, RowText, QStringLiteral("Shown")));
    const QByteArray shown = mapOf(text.record);
    const QRectF place = text.item->boundingRect();
    QVERIFY(inkOf(text.record) > 50);

    // The slot is emptied under the object: the text stays as it was.
    QCOMPARE(gfxttf_UnloadSlot(7), uint32_t(GFX_OK));
    QVERIFY(edit(text, RowText, QStringLiteral("Gone")));
    // The render fails and the map and placement from the last good render stay as they were.
    QCOMPARE(gfxttf_RenderText(&text.record, 0), uint32_t(GFX_ERR_FONT_NOT_LOADED));
    QCOMPARE(mapOf(text.record), shown);
    QCOMPARE(text.item->boundingRect(), place);

    // A text of spaces has no extent.
    QVERIFY(edit(text, RowSlot, 0));
    QVERIFY(edit(text, RowText, QStringLiteral("Shown")));
    const QByteArray again = mapOf(text.record);
    QVERIFY(edit(text, RowText, QStringLiteral("    ")));
    QCOMPARE(gfxttf_RenderText(&text.record, 0), uint32_t(GFX_ERR_UNKNOWN));
    QCOMPARE(mapOf(text.record), again);

    // An object whose slot was empty from the start never shows anything.
    HVGfxObject_TTF blank(nullptr, 2);
    QVERIFY(edit(blank, RowSlot, 12));
    HVGfxObject_TTF fresh(nullptr, 3);
    // Set directly and with the buffer freed, so the object never had a map from slot 12; a failed
    // render then leaves it with no buffer and a null image.
    fresh.record.style.fontSlot = 12;
    gfxFree(fresh.record.buffer);
    fresh.record.buffer = nullptr;
    QCOMPARE(gfxttf_RenderText(&fresh.record, 0), uint32_t(GFX_ERR_FONT_NOT_LOADED));
    QVERIFY(HVGraphicsItem::bufferImage(&fresh.record).isNull());
}

void TestTTF::repaintOnlyEdits()
{
    HVGfxObject_TTF text(nullptr, 1);
    // A fresh object renders "new text", so this is the map of that string.
    const QByteArray before = mapOf(text.record);
    // Changed behind the table's back: only a render would show it.
    memcpy(text.props.text, "changed!", 8);
    // Colour, opacity and position edits do not re-render the map: the map stays that of the old
    // text, and the colour is applied only when the image is made from the map.
    QVERIFY(edit(text, RowColour, 0xF800));
    QVERIFY(edit(text, RowOpacity, 128));
    QVERIFY(edit(text, RowX, 50));
    QCOMPARE(mapOf(text.record), before);
    QCOMPARE(int(text.record.style.textA), 0xF800);
    // A pixel in the middle of row 5 of the image comes out red, though the map is unchanged.
    QVERIFY(qRed(HVGraphicsItem::bufferImage(&text.record).pixel(text.record.bufferWidth / 2, 5)) > 240);
    // Setting the size to its current value of 28 still re-renders and picks up the text that was
    // changed behind the table's back.
    QVERIFY(edit(text, RowSize, 28));
    QVERIFY(mapOf(text.record) != before);
}

void TestTTF::longTextKeepsItsLength()
{
    HVGfxObject_TTF text(nullptr, 1);
    QVERIFY(edit(text, RowSize, 4));
    QVERIFY(edit(text, RowText, QString(300, QLatin1Char('x'))));
    // Text longer than 255 characters is cut to 255, and the string in props stays terminated
    // inside GFX_TTF_TEXT_SIZE.
    QCOMPARE(int(text.props.textLength), 255);
    QCOMPARE(strnlen(text.props.text, GFX_TTF_TEXT_SIZE), size_t(255));
    QCOMPARE(text.tableModel->index(RowText, 1).data().toString(), QString(255, QLatin1Char('x')));
    QCOMPARE(gfxttf_RenderText(&text.record, 0), uint32_t(GFX_OK));
    // Every one of the 255 characters is drawn: wider than 254 of them.
    HVGfxObject_TTF shorter(nullptr, 2);
    QVERIFY(edit(shorter, RowSize, 4));
    QVERIFY(edit(shorter, RowText, QString(254, QLatin1Char('x'))));
    // The 255-character text reaches further right than the 254-character one, either through its
    // offset plus width or through its width alone.
    QVERIFY(text.record.bufferWidth + text.record.paintOffsetX > shorter.record.bufferWidth + shorter.record.paintOffsetX
            || text.record.bufferWidth > shorter.record.bufferWidth);

    // The largest size with the longest text stays within the cell limit and renders.
    QVERIFY(edit(text, RowSize, 200));
    QVERIFY(edit(text, RowText, QString(255, QLatin1Char('W'))));
    QCOMPARE(gfxttf_RenderText(&text.record, 0), uint32_t(GFX_OK));
    // At size 200, 255 wide characters give a map more than 80 pixels wide per character, and the
    // render still succeeds.
    QVERIFY(text.record.bufferWidth > 255 * 80);
}

void TestTTF::corruptFontsAreRefused_data()
{
    QTest::addColumn<QByteArray>("font");

    QByteArray truncated = m_font.left(m_font.size() / 2);
    QByteArray zeroedMiddle = m_font;
    zeroedMiddle.replace(m_font.size() / 3, 4096, QByteArray(4096, '\0'));
    QByteArray tables = m_font;
    // TrueType table directory entries start at byte 12 and are 16 bytes long, with the big-endian
    // offset at +8; setting the high byte of the first eight offsets to 0x7F points them far past
    // the end of the file.
    for (int i = 12; i < 12 + 16 * 8; i += 16)
        tables[i + 8] = char(0x7F);   // table offsets far beyond the file
    QTest::newRow("truncated") << truncated;
    QTest::newRow("table offsets beyond the file") << tables;
    QTest::newRow("header only") << m_font.left(12);
    QTest::newRow("zeroed middle") << zeroedMiddle;
    // A fixed seed makes the damaged fonts, and so the data rows, the same on every run; each
    // round overwrites 64 random bytes.
    QRandomGenerator random(19);
    for (int round = 0; round < 6; ++round) {
        QByteArray flipped = m_font;
        for (int i = 0; i < 64; ++i)
            flipped[random.bounded(int(flipped.size()))] = char(random.bounded(256));
        QTest::newRow(qPrintable(QStringLiteral("flipped bytes %1").arg(round))) << flipped;
    }
}

void TestTTF::corruptFontsAreRefused()
{
    QFETCH(QByteArray, font);

    // Empties slot 9 first, so that a font left from an earlier data row cannot make a refused
    // load look loaded.
    gfxttf_UnloadSlot(9);
    const uint32_t status = gfxttf_LoadSlot(9, 0, putFile(QStringLiteral("bad.ttf"), font).constData());
    HVGfxObject_TTF text(nullptr, 1);
    QVERIFY(edit(text, RowSlot, 9));
    QVERIFY(edit(text, RowText, QStringLiteral("Any text at all 0123")));
    if (status != GFX_OK) {
        // Refused: the slot stays empty and the object keeps what it showed.
        QCOMPARE(status, uint32_t(GFX_ERR_FILE_FORMAT));
        QVERIFY(!gfxttf_SlotLoaded(9));
        QCOMPARE(gfxttf_RenderText(&text.record, 0), uint32_t(GFX_ERR_FONT_NOT_LOADED));
    } else {
        // A change the check lets through must still render safely (the sanitizers watch).
        const uint32_t rendered = gfxttf_RenderText(&text.record, 0);
        // Any of these statuses passes; the case only needs the render to return.
        QVERIFY(rendered == GFX_OK || rendered == GFX_ERR_UNKNOWN || rendered == GFX_ERR_GFX_SIZE);
    }
    gfxttf_UnloadSlot(9);
}

void TestTTF::clones()
{
    HVGfxObject_TTF text(nullptr, 44);
    // Row 4 is Z-Index, and the clone must carry it over as the item's z value of 6.
    QVERIFY(edit(text, 4, 6));
    QVERIFY(edit(text, RowText, QStringLiteral("Copied")));
    QVERIFY(edit(text, RowOptions, GFX_TTF_CENTER));
    std::unique_ptr<HVGfxObject> copy(text.clone());
    auto *clone = qobject_cast<HVGfxObject_TTF *>(copy.get());
    QVERIFY(clone);
    QVERIFY(!clone->parent());
    QCOMPARE(int(clone->record.id), 44);
    QCOMPARE(clone->item->zValue(), 6.0);
    QCOMPARE(clone->record.typePart, static_cast<void *>(&clone->props));
    // The clone owns a separate buffer with the same contents, and its typePart points at its own
    // props, not the source's.
    QVERIFY(clone->record.buffer != text.record.buffer);
    QCOMPARE(mapOf(clone->record), mapOf(text.record));
    QCOMPARE(clone->record.paintOffsetX, text.record.paintOffsetX);
    QCOMPARE(clone->item->boundingRect(), text.item->boundingRect());
    QCOMPARE(QByteArray(clone->props.text), QByteArray("Copied"));

    // The copy is not rendered again: it keeps the source's map even where the source's font
    // is gone.
    text.props.textLength = 0;
    std::unique_ptr<HVGfxObject> empty(text.clone());
    QCOMPARE(mapOf(static_cast<HVGfxObject_TTF *>(empty.get())->record), mapOf(text.record));
    gfxFree(text.record.buffer);
    text.record.buffer = nullptr;
    // A source without a buffer gives a clone without one.
    std::unique_ptr<HVGfxObject> none(text.clone());
    QVERIFY(!static_cast<HVGfxObject_TTF *>(none.get())->record.buffer);
}

QTEST_MAIN(TestTTF)
#include "tst_ttf.moc"
