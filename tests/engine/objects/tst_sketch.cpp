/*
 * Tests for the sketch surface object: its default record and checkerboard picture, its table
 * rows, size limits, the fill option and cloning. The checkerboard has 5-pixel squares, black at
 * the top-left, in ARGB1555, and isCheckerboard compares each pixel of the current buffer with
 * that rule. Edits go through the table, and the pixel helpers read the object's buffer, so each
 * test sees the buffer as the object last drew it.
 */
#include "hvgfxobject_sketch.h"
#include "hvgfxobjecttable_sketch.h"
#include "hvgraphicsitem.h"
#include "objectpixels.h"

#include <QtTest>

namespace {

// Table rows of the sketch, matching the row list checked in rows(): type 0, ID 1, options 2, X 3,
// Y 4, width 5, height 6, Z 7, touch 8, fill 9, opacity 10.
enum Row { RowOptions = 2, RowWidth = 5, RowHeight = 6, RowZ = 7, RowFill = 9, RowOpacity = 10 };

// Opaque white and opaque black in ARGB1555; the top bit is the alpha bit.
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x8000;

// The checkerboard of a w x h surface: 5-pixel squares, black at the top-left.
bool isCheckerboard(const HVGfxObject_Sketch &sketch)
{
    // Each square index is x / 5 plus y / 5; an even sum is black and an odd one is white, so (0,
    // 0) is black and (5, 0) is white.
    for (uint32_t y = 0; y < sketch.record.bufferHeight; ++y)
        for (uint32_t x = 0; x < sketch.record.bufferWidth; ++x)
            if (pixelOf(sketch, int(x), int(y)) != (((x / 5 + y / 5) & 1) ? kWhite : kBlack))
                return false;
    return true;
}

} // namespace

class TestSketch : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void rows();
    void sizes_data();
    void sizes();
    void fillOption();
    void clones();
};

void TestSketch::defaults()
{
    HVGfxObject_Sketch sketch(nullptr, 4);
    const GfxObjectRecord &r = sketch.record;
    QCOMPARE(r.type, uint32_t(GFX_OBJ_SKETCH));
    QCOMPARE(r.pixelFormat, uint32_t(GFX_PIXFMT_ARGB1555));
    QCOMPARE(int(r.setUp), 1);
    QCOMPARE(r.bufferWidth, 50u);
    QCOMPARE(r.bufferHeight, 50u);
    // typePart points at the object's own props, so the record and the table share one copy of the
    // options.
    QCOMPARE(r.typePart, static_cast<void *>(&sketch.props));
    QVERIFY(!r.runtimeState);
    QCOMPARE(sketch.props.options, uint32_t(GFX_SKETCH_NONE));
    QVERIFY(sketch.propertyDelegate());
    QCOMPARE(sketch.item->boundingRect(), QRectF(10, 10, 50, 50));
    QVERIFY(!saveObject(sketch, QStringLiteral("sketch_checkerboard")).isEmpty());

    // A 10 x 10 grid of alternating squares.
    QCOMPARE(rowsOf(sketch, kWhite, 0, 0, 12, 11),
             QStringList({".....#####..", ".....#####..", ".....#####..", ".....#####..", ".....#####..",
                          "#####.....##", "#####.....##", "#####.....##", "#####.....##", "#####.....##",
                          ".....#####.."}));
    // 50 x 50 pixels make 10 x 10 squares of 25 pixels each, 50 squares of each colour, so 50 * 25
    // = 1250 pixels each.
    QCOMPARE(countOf(sketch, kWhite), 1250);
    QCOMPARE(countOf(sketch, kBlack), 1250);
    // At (49, 49) the sum is 9 + 9 = 18, which is even, so the pixel is black.
    QCOMPARE(pixelOf(sketch, 49, 49), kBlack);
}

void TestSketch::rows()
{
    HVGfxObject_Sketch sketch(nullptr, 1);
    // Each entry is a row name and its kind number; the order gives the Row enum above.
    QCOMPARE(rowLayout(*sketch.tableModel),
             QStringList({"Object Type:7", "ID Number:0", "Options:9", "X Coordinate:1", "Y Coordinate:1",
                          "Width:1", "Height:1", "Z-Index:2", "Touch Reporting:9", "Fill Color:10",
                          "Opacity:3"}));
    QAbstractItemModel *model = sketch.tableModel;
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Sketch Surface"));
    QCOMPARE(model->index(RowOptions, 1).data().toString(), QStringLiteral("None"));
    QCOMPARE(model->index(RowOptions, 1).data(HVGfxObjectTable::LabelsRole).toStringList(),
             QStringList({"None", "Fill with color", "ARGB1555 color format"}));
    // Three labels but two values: "None" shows when no bit is set and has no bit of its own.
    QCOMPARE(model->index(RowOptions, 1).data(HVGfxObjectTable::ValuesRole).toList().size(), 2);
    QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsEditable));
    for (int row = 1; row < model->rowCount(); ++row)
        QVERIFY(model->flags(model->index(row, 1)) & Qt::ItemIsEditable);

    // Opacity and position are applied when shown: the buffer is left alone.
    const void *buffer = sketch.record.buffer;
    QVERIFY(edit(sketch, RowOpacity, 128));
    QVERIFY(edit(sketch, 3, -20));
    QVERIFY(edit(sketch, RowZ, 9));
    QCOMPARE(sketch.record.buffer, buffer);
    QCOMPARE(int(sketch.record.style.opacity), 128);
    QCOMPARE(sketch.item->zValue(), 9.0);
}

void TestSketch::sizes_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("stored");

    QTest::newRow("width 7") << int(RowWidth) << 7 << true;
    QTest::newRow("width 480") << int(RowWidth) << 480 << true;
    QTest::newRow("width 1") << int(RowWidth) << 1 << true;
    QTest::newRow("width 0") << int(RowWidth) << 0 << false;
    // Width runs from 1 to 480 and height from 1 to 128; a refused size leaves the 50-pixel
    // default.
    QTest::newRow("width 481") << int(RowWidth) << 481 << false;
    QTest::newRow("height 128") << int(RowHeight) << 128 << true;
    QTest::newRow("height 0") << int(RowHeight) << 0 << false;
    QTest::newRow("height 129") << int(RowHeight) << 129 << false;
}

void TestSketch::sizes()
{
    QFETCH(int, row);
    QFETCH(int, value);
    QFETCH(bool, stored);

    HVGfxObject_Sketch sketch(nullptr, 1);
    QCOMPARE(edit(sketch, row, value), stored);
    const uint32_t want = stored ? uint32_t(value) : 50u;
    // The buffer is redrawn at the new size, and the checkerboard must still hold over the whole
    // of it.
    QCOMPARE(row == RowWidth ? sketch.record.bufferWidth : sketch.record.bufferHeight, want);
    QVERIFY(isCheckerboard(sketch));
    if (stored && value == 7) {
        // The last column of squares is 2 pixels wide.
        QCOMPARE(rowsOf(sketch, kWhite, 0, 0, 7, 1), QStringList({".....##"}));
        QCOMPARE(rowsOf(sketch, kWhite, 0, 5, 7, 1), QStringList({"#####.."}));
    }
}

void TestSketch::fillOption()
{
    HVGfxObject_Sketch sketch(nullptr, 1);
    sketch.record.style.fillA = 0x3812;
    // A new fill colour is drawn only with the fill option.
    QVERIFY(edit(sketch, RowFill, 0x07E0));
    QVERIFY(isCheckerboard(sketch));
    QVERIFY(edit(sketch, RowFill, 0x3812));
    QVERIFY(edit(sketch, RowOptions, 1));
    // With the fill option set every pixel is the fill colour: 0x3812 keeps red 7, green 0 and
    // blue 18 in 5-5-5 fields with the alpha bit set, giving 0x9C12.
    QCOMPARE(countOf(sketch, 0x9C12), 50 * 50);
    QVERIFY(!saveObject(sketch, QStringLiteral("sketch_filled")).isEmpty());
    QVERIFY(edit(sketch, RowFill, 0xF800));
    QCOMPARE(countOf(sketch, argb(0xF800)), 50 * 50);
    // A height change while filled redraws the whole smaller buffer in the fill colour, 50 * 3
    // pixels.
    QVERIFY(edit(sketch, RowHeight, 3));
    QCOMPARE(countOf(sketch, argb(0xF800)), 50 * 3);
    // Turning the option off draws the checkerboard again.
    QVERIFY(edit(sketch, RowOptions, 0));
    QVERIFY(isCheckerboard(sketch));
}

void TestSketch::clones()
{
    HVGfxObject_Sketch sketch(nullptr, 7);
    QVERIFY(edit(sketch, RowWidth, 33));
    QVERIFY(edit(sketch, RowOptions, 1));
    QVERIFY(edit(sketch, RowZ, 12));
    sketch.record.x = 100;

    // The clone has no parent and gets its own buffer and its own props, holding the same ID,
    // position, size and options.
    std::unique_ptr<HVGfxObject> copy(sketch.clone());
    auto *clone = qobject_cast<HVGfxObject_Sketch *>(copy.get());
    QVERIFY(clone);
    QVERIFY(!clone->parent());
    QCOMPARE(int(clone->record.id), 7);
    QCOMPARE(clone->record.x, 100);
    QCOMPARE(clone->record.bufferWidth, 33u);
    QCOMPARE(clone->props.options, uint32_t(GFX_SKETCH_FILL));
    QCOMPARE(clone->record.typePart, static_cast<void *>(&clone->props));
    QVERIFY(clone->record.buffer != sketch.record.buffer);
    // 33 x 50 pixels at 2 bytes each; the clone starts with a byte-for-byte copy of the source's
    // pixels.
    QCOMPARE(memcmp(clone->record.buffer, sketch.record.buffer, 33 * 50 * 2), 0);
    QCOMPARE(clone->item->zValue(), 12.0);
    QCOMPARE(clone->item->boundingRect(), QRectF(100, 10, 33, 50));

    // The copy is not redrawn: it shows the pixels it was given, even ones its props would not
    // draw.
    static_cast<uint16_t *>(sketch.record.buffer)[0] = 0x801F;
    std::unique_ptr<HVGfxObject> second(sketch.clone());
    QCOMPARE(pixelOf(*second, 0, 0), uint16_t(0x801F));
}

QTEST_MAIN(TestSketch)
#include "tst_sketch.moc"
