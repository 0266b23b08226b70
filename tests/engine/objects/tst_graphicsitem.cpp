/*
 * Checks how HVGraphicsItem draws a GfxObjectRecord's pixel buffer into a QGraphicsScene. Each
 * test fills a TestCanvas buffer in one pixel format, attaches it to a record placed at (kX, kY),
 * adds an item over that record to a scene and renders the scene 1:1 onto a teal background. Probe
 * pixels then show the format conversion, the border chosen by the global ObjectBorderMode and the
 * selection, opacity and paint offsets, A8 coverage in the Text A colour, a red placeholder for
 * records that cannot be shown, and that painting follows the record rather than the item's
 * position.
 */
#include "hvgraphicsitem.h"
#include "pngdump.h"
#include "testcanvas.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QtTest>

namespace {

// Large enough to leave background on every side of a buffer placed at (kX, kY).
constexpr int kSceneWidth = 40, kSceneHeight = 20;
constexpr int kX = 10, kY = 5;                 // where the records place their buffers
constexpr uint32_t kWidth = 7, kHeight = 6;    // odd: RGB565 rows are not 4-byte multiples
// Differs from black and from every probe colour, so pixels left undrawn or drawn transparent can
// be told apart.
const QRgb kBackground = qRgb(0, 128, 128);

// One buffer per pixel format: opaque black everywhere, two probe pixels inside.
struct Probe
{
    uint32_t first;   // value at (3, 3)
    uint32_t second;  // value at (4, 3)
    // The colours expected in the rendered image for the two probe values.
    QRgb firstShown;
    QRgb secondShown;
};

// Places the record at (kX, kY), marks it set up, and attaches the canvas buffer, which the other
// tests then alter field by field.
GfxObjectRecord readyRecord(TestCanvas &canvas)
{
    GfxObjectRecord record;
    gfxRecordInit(&record, 1);
    record.x = kX;
    record.y = kY;
    record.setUp = 1;
    canvas.attachTo(&record);
    return record;
}

// Source and target rectangles are equal, so scene coordinates are image pixels.
QImage render(QGraphicsScene &scene)
{
    QImage image(kSceneWidth, kSceneHeight, QImage::Format_ARGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, kSceneWidth, kSceneHeight), QRectF(0, 0, kSceneWidth, kSceneHeight));
    return image;
}

// Allows 2 per channel for rounding in conversion and blending; alpha is not compared.
bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 && qAbs(qBlue(a) - qBlue(b)) <= 2;
}

QString rgb(QRgb c) { return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)); }

} // namespace

Q_DECLARE_METATYPE(Probe)

class TestGraphicsItem : public QObject
{
    Q_OBJECT

private slots:
    // ObjectBorderMode is global state read by the item; it is reset after each test so the next
    // one starts with BorderWhenSelected.
    void cleanup() { ObjectBorderMode = BorderWhenSelected; }
    void formatsAndBorders_data();
    void formatsAndBorders();
    void opacityAndOffsets();
    void coverageTakesTextColour();
    void notReadyShowsPlaceholder_data();
    void notReadyShowsPlaceholder();
    void followsTheRecord();
};

void TestGraphicsItem::formatsAndBorders_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<uint32_t>("black");
    QTest::addColumn<Probe>("probe");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QRgb>("corner");

    const QRgb none = qRgb(0, 0, 0);
    const QRgb yellow = qRgb(204, 204, 0);   // yellow at 0.8 over black
    const QRgb gray = qRgb(80, 80, 82);      // Qt's gray (160, 160, 164) at 0.5 over black
    struct Format
    {
        const char *name;
        int format;
        uint32_t black;
        Probe probe;
    };
    // Expected colours as stated by the probes: RGB565 0xF800 shows as full red 255, ARGB1555 blue
    // 0x1F shows as 0xF8, and a clear alpha (ARGB8888 0, ARGB1555 0x7FFF, A8 0) leaves the
    // background.
    const Format formats[] = {
        {"RGB565", GFX_PIXFMT_RGB565, 0x0000, {0xFFFF, 0xF800, qRgb(255, 255, 255), qRgb(255, 0, 0)}},
        {"ARGB8888", GFX_PIXFMT_ARGB8888, 0xFF000000, {0xFF00FF00, 0x00000000, qRgb(0, 255, 0), kBackground}},
        {"ARGB1555", GFX_PIXFMT_ARGB1555, 0x8000, {0x801F, 0x7FFF, qRgb(0, 0, 0xF8), kBackground}},
        // Coverage in the Text A colour, set to black by the test.
        {"A8", GFX_PIXFMT_A8, 255, {0, 0, kBackground, kBackground}},
    };
    struct Border
    {
        const char *name;
        int mode;
        bool selected;
        QRgb corner;
    };
    // A border is drawn when selected in the when-selected mode, always in the always mode (gray
    // unselected, yellow selected), and never in the never mode.
    const Border borders[] = {
        {"when selected, unselected", BorderWhenSelected, false, none},
        {"when selected, selected", BorderWhenSelected, true, yellow},
        {"always, unselected", BorderAlways, false, gray},
        {"always, selected", BorderAlways, true, yellow},
        {"never, unselected", BorderNever, false, none},
        {"never, selected", BorderNever, true, none},
    };
    for (const Format &f : formats)
        for (const Border &b : borders)
            QTest::addRow("%s, %s", f.name, b.name)
                << f.format << f.black << f.probe << b.mode << b.selected << b.corner;
}

void TestGraphicsItem::formatsAndBorders()
{
    QFETCH(int, format);
    QFETCH(uint32_t, black);
    QFETCH(Probe, probe);
    QFETCH(int, mode);
    QFETCH(bool, selected);
    QFETCH(QRgb, corner);

    TestCanvas canvas = TestCanvas::ofFormat(uint32_t(format), kWidth, kHeight);
    canvas.fill(black);
    canvas.setValue(3, 3, probe.first);
    canvas.setValue(4, 3, probe.second);
    GfxObjectRecord record = readyRecord(canvas);
    // Text A black makes A8 coverage paint black, like the fill of the other formats.
    record.style.textA = 0x0000;

    QGraphicsScene scene(0, 0, kSceneWidth, kSceneHeight);
    auto *item = new HVGraphicsItem(nullptr, &record);
    scene.addItem(item);
    item->setSelected(selected);
    QCOMPARE(item->isSelected(), selected);
    ObjectBorderMode = mode;
    const QImage image = render(scene);
    // The 8x enlargement is saved under the row's tag, spaces turned to underscores and commas
    // removed.
    saveTestImage(image.scaled(image.size() * 8), QStringLiteral("item_%1").arg(QTest::currentDataTag())
                                                      .replace(QLatin1Char(' '), QLatin1Char('_'))
                                                      .remove(QLatin1Char(',')));

    QVERIFY2(near(image.pixel(kX + 3, kY + 3), probe.firstShown), qPrintable(rgb(image.pixel(kX + 3, kY + 3))));
    QVERIFY2(near(image.pixel(kX + 4, kY + 3), probe.secondShown), qPrintable(rgb(image.pixel(kX + 4, kY + 3))));
    // (1, 2) inside the buffer is neither a probe nor on the border, so it stays black in every
    // row.
    QVERIFY2(near(image.pixel(kX + 1, kY + 2), qRgb(0, 0, 0)), qPrintable(rgb(image.pixel(kX + 1, kY + 2))));
    // The top-left buffer pixel carries the border colour, or black when no border is drawn.
    QVERIFY2(near(image.pixel(kX, kY), corner), qPrintable(rgb(image.pixel(kX, kY))));
    // The border stays on the buffer's own pixels: nothing outside the buffer changes.
    QCOMPARE(image.pixel(kX - 1, kY), kBackground);
    QCOMPARE(image.pixel(kX, kY - 1), kBackground);
    QCOMPARE(image.pixel(kX + int(kWidth), kY + int(kHeight) - 1), kBackground);
    QCOMPARE(image.pixel(kX + int(kWidth) - 1, kY + int(kHeight)), kBackground);
    // The dashes reach the buffer's last row and column.
    int lastRow = 0, lastColumn = 0;
    for (int x = kX; x < kX + int(kWidth); ++x)
        lastRow += !near(image.pixel(x, kY + int(kHeight) - 1), qRgb(0, 0, 0));
    for (int y = kY; y < kY + int(kHeight); ++y)
        lastColumn += !near(image.pixel(kX + int(kWidth) - 1, y), qRgb(0, 0, 0));
    QCOMPARE(lastRow > 0 && lastColumn > 0, corner != qRgb(0, 0, 0));
}

void TestGraphicsItem::opacityAndOffsets()
{
    // ARGB1555 0xFFFF is opaque white, shown as 0xF8 per channel.
    TestCanvas canvas = TestCanvas::ofFormat(GFX_PIXFMT_ARGB1555, 4, 4);
    canvas.fill(0xFFFF);
    GfxObjectRecord record = readyRecord(canvas);
    // The offsets move the painted area to (kX - 3, kY + 2); opacity 0 paints nothing there.
    record.paintOffsetX = -3;
    record.paintOffsetY = 2;
    record.style.opacity = 0;

    QGraphicsScene scene(0, 0, kSceneWidth, kSceneHeight);
    auto *item = new HVGraphicsItem(nullptr, &record);
    scene.addItem(item);
    QCOMPARE(item->boundingRect(), QRectF(kX - 3, kY + 2, 4, 4));
    QCOMPARE(render(scene).pixel(kX - 3, kY + 2), kBackground);

    record.style.opacity = 255;
    QImage image = render(scene);
    QCOMPARE(image.pixel(kX - 3, kY + 2), qRgb(0xF8, 0xF8, 0xF8));
    // The buffer's last pixel lands at (kX - 3 + 3, kY + 2 + 3); the next two checks are one pixel
    // past the right edge and one above the top.
    QCOMPARE(image.pixel(kX, kY + 5), qRgb(0xF8, 0xF8, 0xF8));
    QCOMPARE(image.pixel(kX + 1, kY + 2), kBackground);
    QCOMPARE(image.pixel(kX - 3, kY + 1), kBackground);

    record.style.opacity = 128;
    image = render(scene);
    // Half opacity over the background: red (248 + 0) / 2 = 124, green and blue (248 + 128) / 2 =
    // 188.
    QVERIFY2(near(image.pixel(kX - 2, kY + 3), qRgb(124, 188, 188)), qPrintable(rgb(image.pixel(kX - 2, kY + 3))));
}

void TestGraphicsItem::coverageTakesTextColour()
{
    // Coverage 255, 128, and the third pixel left unset.
    TestCanvas canvas = TestCanvas::ofFormat(GFX_PIXFMT_A8, 3, 1);
    canvas.setValue(0, 0, 255);
    canvas.setValue(1, 0, 128);
    GfxObjectRecord record = readyRecord(canvas);
    record.style.textA = 0xF81F;
    // Text B and C are green, so any use of them instead of Text A would show in the pixels.
    record.style.textB = record.style.textC = 0x07E0;

    QGraphicsScene scene(0, 0, kSceneWidth, kSceneHeight);
    scene.addItem(new HVGraphicsItem(nullptr, &record));
    const QImage image = render(scene);
    QCOMPARE(image.pixel(kX, kY), qRgb(0xF8, 0, 0xF8));
    // Half coverage of (248, 0, 248) over the background: (248 + 0) / 2 = 124, (0 + 128) / 2 = 64,
    // (248 + 128) / 2 = 188.
    QVERIFY2(near(image.pixel(kX + 1, kY), qRgb(124, 64, 188)), qPrintable(rgb(image.pixel(kX + 1, kY))));
    QCOMPARE(image.pixel(kX + 2, kY), kBackground);
}

void TestGraphicsItem::notReadyShowsPlaceholder_data()
{
    QTest::addColumn<int>("setUp");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("withBuffer");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("red");

    // A record not set up, in format NONE or without a buffer gets a red block of its size; a zero
    // width draws nothing at all.
    QTest::newRow("being built") << 0 << int(GFX_PIXFMT_ARGB1555) << true << 5 << true;
    QTest::newRow("nothing to show") << 1 << int(GFX_PIXFMT_NONE) << true << 5 << true;
    QTest::newRow("no buffer") << 1 << int(GFX_PIXFMT_ARGB1555) << false << 5 << true;
    QTest::newRow("no size") << 1 << int(GFX_PIXFMT_ARGB1555) << true << 0 << false;
}

void TestGraphicsItem::notReadyShowsPlaceholder()
{
    QFETCH(int, setUp);
    QFETCH(int, format);
    QFETCH(bool, withBuffer);
    QFETCH(int, width);
    QFETCH(bool, red);

    TestCanvas canvas = TestCanvas::ofFormat(GFX_PIXFMT_ARGB1555, 5, 3);
    canvas.fill(0xFFFF);
    GfxObjectRecord record = readyRecord(canvas);
    record.setUp = uint8_t(setUp);
    record.pixelFormat = uint32_t(format);
    record.bufferWidth = uint32_t(width);
    if (!withBuffer)
        record.buffer = nullptr;

    QGraphicsScene scene(0, 0, kSceneWidth, kSceneHeight);
    auto *item = new HVGraphicsItem(nullptr, &record);
    scene.addItem(item);
    item->setSelected(true);
    const QImage image = render(scene);
    // The block sits where the object is, in plain red, with no border.
    QCOMPARE(image.pixel(kX, kY), red ? qRgb(255, 0, 0) : kBackground);
    QCOMPARE(image.pixel(kX + 4, kY + 2), red ? qRgb(255, 0, 0) : kBackground);
    // One pixel past the 5-wide block.
    QCOMPARE(image.pixel(kX + 5, kY + 2), kBackground);
    QCOMPARE(image.pixel(0, 0), kBackground);
}

void TestGraphicsItem::followsTheRecord()
{
    TestCanvas canvas = TestCanvas::ofFormat(GFX_PIXFMT_ARGB1555, 3, 3);
    canvas.fill(0x8000);
    GfxObjectRecord record = readyRecord(canvas);
    // The record's z becomes the item's zValue; the item is only selectable and stays at (0, 0),
    // since it paints at the record's coordinates.
    record.z = 7;
    QGraphicsScene scene(0, 0, kSceneWidth, kSceneHeight);
    auto *item = new HVGraphicsItem(nullptr, &record);
    scene.addItem(item);
    QCOMPARE(item->zValue(), 7.0);
    QCOMPARE(item->flags(), QGraphicsItem::GraphicsItemFlags(QGraphicsItem::ItemIsSelectable));
    QVERIFY(!item->isSelected());
    QCOMPARE(item->pos(), QPointF(0, 0));

    // A moved record is painted at its new place without the item being moved.
    item->announceGeometryChange();
    record.x = 20;
    const QImage image = render(scene);
    QCOMPARE(image.pixel(20, kY), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(kX, kY), kBackground);
    QCOMPARE(item->pos(), QPointF(0, 0));
}

QTEST_MAIN(TestGraphicsItem)
#include "tst_graphicsitem.moc"
