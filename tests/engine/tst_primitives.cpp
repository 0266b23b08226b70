/*
 * Checks the drawing primitives pixel by pixel on TestCanvas surfaces. exactPixels compares small
 * drawings with rows written by hand. The other tests compare the module with itself or with a
 * reference: thin lines with a plain Bresenham walk, a small clipped canvas with the same window
 * of a large one, four arcs with a whole ellipse, and spans and row fills with single pixels. Fuzz
 * and extreme-coordinate tests check that each drawing ends and that the guard check still holds.
 * One seeded generator feeds every random test, so the order in which the tests run decides which
 * values each one gets.
 */
#include "gfxprimitives.h"
#include "testcanvas.h"

#include <QRandomGenerator>
#include <QtTest>

#include <functional>

using Draw = std::function<void(GfxSurface *)>;
using Shape = std::function<void(GfxSurface *, int offset)>;
// Registers the std::function types so they can serve as QTest data columns.
Q_DECLARE_METATYPE(Draw)
Q_DECLARE_METATYPE(Shape)

namespace {

constexpr uint16_t kInk = 0x8421;

// The thin line walk as the module does it, pixel by pixel with no shortcuts.
void referenceLine(TestCanvas &canvas, int x, int y, int x2, int y2)
{
    // Bresenham with one error term: each step moves x when 2 * err >= -dy and y when 2 * err <=
    // dx, both on a diagonal; (0, 0) to (3, 1) sets (0, 0), (1, 0), (2, 1) and (3, 1). Points off
    // the canvas are passed on, because gfxSetPixel drops them, as exactPixels shows.
    const int dx = std::abs(x2 - x), dy = std::abs(y2 - y);
    const int sx = x2 > x ? 1 : -1, sy = y2 > y ? 1 : -1;
    int err = dx - dy;
    for (;;) {
        gfxSetPixel(canvas.surface(), uint32_t(x), uint32_t(y), kInk);
        if (x == x2 && y == y2)
            return;
        const int e2 = 2 * err;
        if (e2 >= -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Seeded, so that a failing case can be run again.
QRandomGenerator random(20261214);

// bounded excludes its upper end, hence high + 1: rnd(low, high) can return both ends.
int rnd(int low, int high) { return random.bounded(low, high + 1); }

} // namespace

class TestPrimitives : public QObject
{
    Q_OBJECT

private slots:
    void exactPixels_data();
    void exactPixels();
    void thinLineMatchesReferenceWalk();
    void farEndPointsStayCheap();
    void clippingMatchesCrop_data();
    void clippingMatchesCrop();
    void arcsMakeTheEllipse();
    void degenerateEllipsesEnd();
    void polygonUsesFirst64Points();
    void markerBounds();
    void fuzzNeverWritesOutside();
    void runsOfEveryLength();
    void showcase();
};

void TestPrimitives::exactPixels_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<Draw>("draw");
    QTest::addColumn<QStringList>("expected");

    // Builds the expected rows as a QStringList, top row first.
    const auto row = [](std::initializer_list<const char *> rows) {
        QStringList list;
        for (const char *r : rows)
            list << QLatin1String(r);
        return list;
    };

    QTest::newRow("pixel inside") << 3 << 2 << Draw([](GfxSurface *s) { gfxSetPixel(s, 2, 1, kInk); })
                                  << row({"...", "..#"});
    QTest::newRow("pixel at -1 and at width")
        << 3 << 2 << Draw([](GfxSurface *s) {
               // uint32_t(-1) wraps to the largest value; it, x = 3 and y = 2 all lie outside the
               // 3 × 2 canvas, so nothing is set.
               gfxSetPixel(s, uint32_t(-1), 0, kInk);
               gfxSetPixel(s, 3, 0, kInk);
               gfxSetPixel(s, 0, 2, kInk);
           })
        << row({"...", "..."});
    // gfxHSpan covers the smaller end up to but not including the larger, in either order: 4 and 1
    // give columns 1 to 3.
    QTest::newRow("span right end exclusive, ends swapped")
        << 5 << 2 << Draw([](GfxSurface *s) { gfxHSpan(s, 4, 1, 1, kInk); }) << row({".....", ".###."});
    QTest::newRow("span clipped both sides")
        << 4 << 1 << Draw([](GfxSurface *s) { gfxHSpan(s, -3, 0, 9, kInk); }) << row({"####"});

    // Thin lines in each octant: both end points are drawn, and a line and its reverse agree.
    QTest::newRow("line shallow right-down") << 5 << 3 << Draw([](GfxSurface *s) { gfxLine(s, 0, 0, 3, 1, 1, kInk); })
                                             << row({"##...", "..##.", "....."});
    // Thickness 0 draws the same thin line as thickness 1.
    QTest::newRow("line shallow left-up") << 5 << 3 << Draw([](GfxSurface *s) { gfxLine(s, 3, 1, 0, 0, 0, kInk); })
                                          << row({"##...", "..##.", "....."});
    QTest::newRow("line shallow right-up") << 5 << 3 << Draw([](GfxSurface *s) { gfxLine(s, 0, 1, 3, 0, 1, kInk); })
                                           << row({"..##.", "##...", "....."});
    QTest::newRow("line steep down") << 3 << 4 << Draw([](GfxSurface *s) { gfxLine(s, 0, 0, 1, 3, 1, kInk); })
                                     << row({"#..", "#..", ".#.", ".#."});
    QTest::newRow("line steep up-left") << 3 << 4 << Draw([](GfxSurface *s) { gfxLine(s, 1, 3, 0, 0, 1, kInk); })
                                        << row({"#..", "#..", ".#.", ".#."});
    QTest::newRow("line diagonal") << 3 << 3 << Draw([](GfxSurface *s) { gfxLine(s, 2, 0, 0, 2, 1, kInk); })
                                   << row({"..#", ".#.", "#.."});

    // A zero-length line still draws its pen shape around the point.
    QTest::newRow("point thickness 3 is a square") << 5 << 5 << Draw([](GfxSurface *s) { gfxLine(s, 2, 2, 2, 2, 3, kInk); })
                                                   << row({".....", ".###.", ".###.", ".###.", "....."});
    QTest::newRow("point thickness 4 is a disc") << 6 << 6 << Draw([](GfxSurface *s) { gfxLine(s, 3, 3, 3, 3, 4, kInk); })
                                                 << row({"......", "..##..", ".####.", ".####.", "..##..", "......"});
    QTest::newRow("slanted thickness 3")
        << 9 << 8 << Draw([](GfxSurface *s) { gfxLine(s, 1, 1, 6, 4, 3, kInk); })
        << row({"..#......", "..##.....", ".#####...", "..#####..", "....###..", ".....#...", ".........", "........."});
    QTest::newRow("slanted thickness 4 with round caps")
        << 9 << 8 << Draw([](GfxSurface *s) { gfxLine(s, 1, 1, 6, 4, 4, kInk); })
        << row({"####.....", "######...", "#######..", ".#######.", "...#####.", ".....##..", ".........", "........."});
    // Even thickness adds its extra row or column before the line: thickness 2 at y = 2 covers
    // rows 1-2, and at x = 2 columns 1-2; thickness 3 adds one on each side.
    QTest::newRow("horizontal thickness 2") << 5 << 4 << Draw([](GfxSurface *s) { gfxLine(s, 1, 2, 3, 2, 2, kInk); })
                                            << row({".....", ".###.", ".###.", "....."});
    QTest::newRow("horizontal thickness 3") << 5 << 5 << Draw([](GfxSurface *s) { gfxLine(s, 3, 2, 1, 2, 3, kInk); })
                                            << row({".....", ".###.", ".###.", ".###.", "....."});
    QTest::newRow("vertical thickness 2") << 4 << 5 << Draw([](GfxSurface *s) { gfxLine(s, 2, 1, 2, 3, 2, kInk); })
                                          << row({"....", ".##.", ".##.", ".##.", "...."});

    QTest::newRow("filled rect radius 0: h rows, w + 1 columns")
        << 6 << 4 << Draw([](GfxSurface *s) { gfxFillRoundRect(s, 1, 1, 3, 2, 0, kInk); })
        << row({"......", ".####.", ".####.", "......"});
    QTest::newRow("rect outline radius 0: w + 1 by h + 1")
        << 6 << 5 << Draw([](GfxSurface *s) { gfxRoundRect(s, 1, 1, 3, 2, 0, 1, kInk); })
        << row({"......", ".####.", ".#..#.", ".####.", "......"});
    QTest::newRow("rounded rect outline")
        << 7 << 7 << Draw([](GfxSurface *s) { gfxRoundRect(s, 0, 0, 6, 6, 2, 1, kInk); })
        << row({".#####.", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", ".#####."});

    // The module's filled rounded rectangle is not symmetric: its corners are fans of
    // triangles whose crossings are truncated.
    QTest::newRow("filled rounded rect")
        << 8 << 8 << Draw([](GfxSurface *s) { gfxFillRoundRect(s, 0, 0, 6, 6, 2, kInk); })
        << row({"........", "#####...", "######..", "######..", "######..", "#####...", ".####...", "........"});

    // The outline spans x to x + w and y to y + h, here 5 × 5 pixels, and with thickness 9 the
    // expected ring is still one pixel wide.
    QTest::newRow("ellipse 4x4") << 6 << 6 << Draw([](GfxSurface *s) { gfxEllipse(s, 0, 0, 4, 4, 9, kInk); })
                                 << row({".###..", "#...#.", "#...#.", "#...#.", ".###..", "......"});
    QTest::newRow("filled ellipse 4x4") << 6 << 6 << Draw([](GfxSurface *s) { gfxFillEllipse(s, 0, 0, 4, 4, kInk); })
                                        << row({".###..", "#####.", "#####.", "#####.", ".###..", "......"});
    // Angle 0 selects the quarter from the top of the ellipse round to its right side.
    QTest::newRow("arc upper right") << 5 << 3 << Draw([](GfxSurface *s) { gfxArc(s, 0, 0, 4, 4, 0, 5, kInk); })
                                     << row({"..##.", "....#", "....#"});
    QTest::newRow("arc at 45 degrees draws nothing")
        << 5 << 5 << Draw([](GfxSurface *s) {
               gfxArc(s, 0, 0, 4, 4, 45, 1, kInk);
               gfxFillArc(s, 0, 0, 4, 4, 45, kInk);
           })
        << row({".....", ".....", ".....", ".....", "....."});
    // A 0 × 0 ellipse is the single pixel at its origin; the 1-wide filled one draws only column
    // 1.
    QTest::newRow("degenerate ellipse: one pixel") << 3 << 3 << Draw([](GfxSurface *s) { gfxEllipse(s, 1, 1, 0, 0, 1, kInk); })
                                                   << row({"...", ".#.", "..."});
    QTest::newRow("degenerate ellipse: vertical axis")
        << 3 << 5 << Draw([](GfxSurface *s) { gfxFillEllipse(s, 0, 0, 1, 4, kInk); })
        << row({".#.", ".#.", ".#.", ".#.", ".#."});

    QTest::newRow("triangle fill") << 5 << 5 << Draw([](GfxSurface *s) { gfxFillTriangle(s, 0, 0, 4, 0, 0, 4, kInk); })
                                   << row({".....", "###..", "##...", "#....", "....."});
    // The marker centred at (2, 2) with size 4 matches the filled 4 × 4 ellipse drawn from (0, 0),
    // so it starts half the size before its centre.
    QTest::newRow("circle marker") << 6 << 6 << Draw([](GfxSurface *s) { gfxMarker(s, 2, 2, 4, GFX_MARKER_CIRCLE, kInk, 0); })
                                   << row({".###..", "#####.", "#####.", "#####.", ".###..", "......"});
    QTest::newRow("empty box marker without fill draws nothing")
        << 6 << 6 << Draw([](GfxSurface *s) { gfxMarker(s, 3, 3, 6, GFX_MARKER_BOX_EMPTY, 0, kInk); })
        << row({"......", "......", "......", "......", "......", "......"});
}

void TestPrimitives::exactPixels()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(Draw, draw);
    QFETCH(QStringList, expected);
    TestCanvas canvas{uint32_t(width), uint32_t(height)};
    draw(canvas.surface());
    QCOMPARE(canvas.rows(), expected);
    QVERIFY(canvas.guardsIntact());
}

void TestPrimitives::thinLineMatchesReferenceWalk()
{
    // Lines that start or end far outside jump ahead; the pixels must be those of the full walk.
    for (int i = 0; i < 3000; ++i) {
        // The first 1500 lines stay within 40 of the 23 × 17 canvas, while the rest reach ±3000,
        // where most end points lie far off the canvas.
        const int reach = i < 1500 ? 40 : 3000;
        const int x1 = rnd(-reach, reach), y1 = rnd(-reach, reach);
        const int x2 = rnd(-reach, reach), y2 = rnd(-reach, reach);
        TestCanvas fast(23, 17), slow(23, 17);
        gfxLine(fast.surface(), x1, y1, x2, y2, 1, kInk);
        referenceLine(slow, x1, y1, x2, y2);
        // Whole rows are compared, so every canvas pixel counts; QFAIL names the end points so the
        // line can be redrawn by hand.
        if (fast.rows() != slow.rows())
            QFAIL(qPrintable(QStringLiteral("line (%1,%2)-(%3,%4)").arg(x1).arg(y1).arg(x2).arg(y2)));
    }
}

void TestPrimitives::farEndPointsStayCheap()
{
    TestCanvas canvas(16, 16);
    // These end points lie 2^32 - 1 apart; a walk pixel by pixel would take billions of steps, so
    // the test finishes only if the module skips the part off the canvas. The line from the lowest
    // to the highest corner crosses the canvas on its diagonal.
    gfxLine(canvas.surface(), INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1, kInk);
    for (int i = 0; i < 16; ++i)
        QCOMPARE(canvas.pixel(uint32_t(i), uint32_t(i)), kInk);
    gfxLine(canvas.surface(), INT32_MAX, 3, INT32_MIN, 5, 1, kInk);
    gfxLine(canvas.surface(), 7, INT32_MIN, 8, INT32_MAX, 1, kInk);
    // A 9-thick line and a disc of 3e9 around (8, 8) must also end quickly; the disc covers the
    // whole canvas, so the far corner (0, 15) is inked.
    gfxLine(canvas.surface(), INT32_MIN, 0, INT32_MAX, 15, 9, kInk);
    gfxFillDisc(canvas.surface(), kInk, 8.0f, 8.0f, 3e9f);
    QCOMPARE(canvas.pixel(0, 15), kInk);
    QVERIFY(canvas.guardsIntact());
}

void TestPrimitives::clippingMatchesCrop_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<bool>("translatable");
    // Shapes built from lines and discs look the same wherever they are drawn, so a small
    // surface must show the window of a large one at every edge. Polygon fills truncate their
    // crossings toward zero, so they are compared at the same coordinates (right and bottom).
    QTest::newRow("thin line") << Shape([](GfxSurface *s, int o) { gfxLine(s, o - 5, o + 3, o + 20, o + 9, 1, kInk); }) << true;
    QTest::newRow("thick line") << Shape([](GfxSurface *s, int o) { gfxLine(s, o - 4, o - 6, o + 19, o + 14, 5, kInk); }) << true;
    QTest::newRow("thick steep line") << Shape([](GfxSurface *s, int o) { gfxLine(s, o + 3, o - 9, o + 9, o + 20, 6, kInk); }) << true;
    QTest::newRow("disc over the corner") << Shape([](GfxSurface *s, int o) { gfxFillDisc(s, kInk, o + 0.5f, o + 0.5f, 6.0f); }) << true;
    QTest::newRow("ellipse") << Shape([](GfxSurface *s, int o) { gfxEllipse(s, o - 6, o - 3, 30, 17, 1, kInk); }) << true;
    QTest::newRow("filled ellipse") << Shape([](GfxSurface *s, int o) { gfxFillEllipse(s, o + 9, o + 5, 14, 13, kInk); }) << true;
    QTest::newRow("rounded outline") << Shape([](GfxSurface *s, int o) { gfxRoundRect(s, o - 3, o - 2, 22, 15, 4, 3, kInk); }) << true;
    QTest::newRow("filled rect") << Shape([](GfxSurface *s, int o) { gfxFillRoundRect(s, o - 3, o - 2, 22, 15, 0, kInk); }) << true;
    QTest::newRow("filled rounded rect") << Shape([](GfxSurface *s, int o) { gfxFillRoundRect(s, o + 4, o + 3, 22, 15, 5, kInk); }) << false;
    QTest::newRow("triangle") << Shape([](GfxSurface *s, int o) { gfxFillTriangle(s, o + 2, o + 1, o + 30, o + 6, o + 8, o + 25, kInk); }) << false;
    QTest::newRow("crossed box") << Shape([](GfxSurface *s, int o) { gfxMarker(s, o + 13, o + 9, 14, GFX_MARKER_BOX_CROSSED, kInk, 0x801F); }) << false;
}

void TestPrimitives::clippingMatchesCrop()
{
    QFETCH(Shape, shape);
    QFETCH(bool, translatable);
    // With offset 40, the 16 × 12 window at (40, 40) of the large canvas is compared; with offset
    // 0 it is the window at (0, 0), where only the small canvas's right and bottom edges clip.
    const uint32_t w = 16, h = 12, margin = 40;
    TestCanvas small(w, h);
    shape(small.surface(), 0);
    QVERIFY(small.guardsIntact());
    TestCanvas large(w + 2 * margin, h + 2 * margin);
    const int offset = translatable ? int(margin) : 0;
    shape(large.surface(), offset);
    QCOMPARE(small.rows(), large.rows(uint32_t(offset), uint32_t(offset), w, h));
}

void TestPrimitives::arcsMakeTheEllipse()
{
    // Widths 1 to 22 in steps of 3 and heights 1 to 21 in steps of 5 give 40 sizes, both odd and
    // even.
    for (int w = 1; w <= 24; w += 3) {
        for (int h = 1; h <= 24; h += 5) {
            TestCanvas arcs(32, 32), whole(32, 32);
            for (int angle : {0, 90, 180, 270})
                gfxArc(arcs.surface(), 2, 3, w, h, angle, 1, kInk);
            gfxEllipse(whole.surface(), 2, 3, w, h, 1, kInk);
            // The four quarters at 0, 90, 180 and 270 degrees, drawn onto one canvas, must give
            // the whole outline exactly, with no gap or extra pixel where two quarters meet.
            QCOMPARE(arcs.rows(), whole.rows());

            // Every outline pixel of the ellipse lies in its fill.
            TestCanvas filled(32, 32);
            gfxFillEllipse(filled.surface(), 2, 3, w, h, kInk);
            for (uint32_t y = 0; y < 32; ++y)
                for (uint32_t x = 0; x < 32; ++x)
                    if (whole.pixel(x, y))
                        QVERIFY2(filled.pixel(x, y), qPrintable(QStringLiteral("%1x%2 at %3,%4").arg(w).arg(h).arg(x).arg(y)));
        }
    }
}

void TestPrimitives::degenerateEllipsesEnd()
{
    // Sizes the midpoint loops cannot handle must end and draw at most the axis.
    for (int w = -3; w <= 3; ++w) {
        for (int h = -3; h <= 3; ++h) {
            TestCanvas canvas(12, 12);
            GfxSurface *s = canvas.surface();
            gfxEllipse(s, 4, 4, w, h, 1, kInk);
            gfxFillEllipse(s, 4, 4, w, h, kInk);
            for (int angle : {0, 90, 180, 270}) {
                gfxArc(s, 4, 4, w, h, angle, 1, kInk);
                gfxFillArc(s, 4, 4, w, h, angle, kInk);
            }
            QVERIFY(canvas.guardsIntact());
        }
    }
    // Marker sizes 0 to 3 are degenerate circles, yet each must still draw at least one pixel.
    for (uint8_t size = 0; size < 4; ++size) {
        TestCanvas canvas(8, 8);
        gfxMarker(canvas.surface(), 4, 4, size, GFX_MARKER_CIRCLE, kInk, 0x801F);
        QVERIFY(canvas.rows().join(QString()).contains(QLatin1Char('#')));
        QVERIFY(canvas.guardsIntact());
    }
    TestCanvas huge(8, 8);
    // A filled ellipse one beyond GFX_ELLIPSE_MAX_SIZE draws nothing at all, not even the clipped
    // part that would show.
    gfxFillEllipse(huge.surface(), 0, 0, GFX_ELLIPSE_MAX_SIZE + 1, 4, kInk);
    QCOMPARE(huge.rows().join(QString()).count(QLatin1Char('#')), 0);
    // A 60000-wide outline centred near the canvas origin must end and keep inside the canvas,
    // though almost all of it is off the surface.
    gfxEllipse(huge.surface(), -30000, -30000, 60000, 60010, 1, kInk);
    QVERIFY(huge.guardsIntact());
}

void TestPrimitives::polygonUsesFirst64Points()
{
    // The square's corners are padded to 64 points with copies of the last corner, which add only
    // zero-length edges; the 65th point, (9, 9), would add area if used, so equal rows show that
    // it is ignored.
    QVector<GfxPoint> points = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
    while (points.size() < 64)
        points.append(GfxPoint{1, 4});
    TestCanvas first(10, 10), extra(10, 10);
    gfxFillPolygon(first.surface(), points.constData(), 64, kInk);
    points.append(GfxPoint{9, 9});
    gfxFillPolygon(extra.surface(), points.constData(), 65, kInk);
    QCOMPARE(extra.rows(), first.rows());
    // The square from (1, 1) to (4, 4) fills rows 2 to 4 and columns 1 to 3.
    QCOMPARE(first.rows(0, 0, 5, 5), QStringList({".....", ".....", ".###.", ".###.", ".###."}));
}

void TestPrimitives::markerBounds()
{
    // A ticked box: the frame and the tick in the fill colour around the inner box.
    TestCanvas box(14, 14);
    gfxMarker(box.surface(), 6, 6, 12, GFX_MARKER_BOX_TICKED, kInk, 0x801F);
    QCOMPARE(box.rowsOf(kInk),
             QStringList({"..............", "..########....", "###########...", "####....####..",
                          "##......####..", "##.....##.##..", "##....##..##..", "##...##...##..",
                          "###.##...###..", "#####....###..", "#####..####...", ".##########...",
                          "...######.....", ".............."}));


    // The rounded square of shape 2, size 27: 28 x 28 pixels from (cx - 13, cy - 13).
    TestCanvas canvas(60, 60);
    gfxMarker(canvas.surface(), 30, 30, 27, 2, kInk, 0x801F);
    int left = 60, top = 60, right = -1, bottom = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (canvas.pixel(uint32_t(x), uint32_t(y))) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // QRect(17, 17, 28, 28) spans 17 to 44 inclusive: 30 - 13 = 17 and 17 + 27 = 44.
    QCOMPARE(QRect(QPoint(left, top), QPoint(right, bottom)), QRect(17, 17, 28, 28));
}

void TestPrimitives::fuzzNeverWritesOutside()
{
    // About one value in ten is swapped for an extreme, including both int limits, to reach the
    // overflow and far-clipping paths; the rest stay near the canvas, which is at most 20 × 20.
    const int extremes[] = {INT32_MIN, -70000, -1, 0, 1, 70000, INT32_MAX};
    const auto value = [&](int low, int high) {
        return rnd(0, 9) == 0 ? extremes[rnd(0, 6)] : rnd(low, high);
    };
    for (int i = 0; i < 4000; ++i) {
        TestCanvas canvas(uint32_t(rnd(1, 20)), uint32_t(rnd(1, 20)));
        GfxSurface *s = canvas.surface();
        const int a = value(-40, 40), b = value(-40, 40), c = value(-40, 60), d = value(-40, 60);
        // Thickness from -2 to 12 includes zero and negative values.
        const int t = rnd(-2, 12);
        // i % 12 cycles through the primitives, so each one runs 333 or 334 times out of 4000.
        switch (i % 12) {
        case 0: gfxLine(s, a, b, c, d, t, kInk); break;
        case 1: gfxRoundRect(s, a, b, c, d, rnd(-2, 30), t, kInk); break;
        case 2: gfxFillRoundRect(s, a, b, c, d, rnd(-2, 30), kInk); break;
        case 3: gfxEllipse(s, a, b, c, d, t, kInk); break;
        case 4: gfxFillEllipse(s, a, b, c, d, kInk); break;
        case 5: gfxArc(s, a, b, c, d, rnd(0, 3) * 90, t, kInk); break;
        case 6: gfxFillArc(s, a, b, c, d, rnd(0, 3) * 90, kInk); break;
        case 7: gfxFillTriangle(s, a, b, c, d, value(-40, 40), value(-40, 40), kInk); break;
        case 8: gfxTriangle(s, a, b, c, d, value(-40, 40), value(-40, 40), t, kInk); break;
        case 9: gfxMarker(s, rnd(-40, 40), rnd(-40, 40), uint8_t(rnd(0, 255)), uint8_t(rnd(0, 12)), kInk, 0x801F); break;
        case 10: gfxFillDisc(s, kInk, float(rnd(-40, 40)) / 3.0f, float(rnd(-40, 40)) / 3.0f, float(rnd(-10, 60)) / 4.0f); break;
        default: {
            GfxPoint points[70];
            // n runs from -1 to 70, past the 64 points the fill uses and below zero, while the
            // array always holds 70 initialised points.
            const int n = rnd(-1, 70);
            for (GfxPoint &p : points)
                p = GfxPoint{value(-40, 40), value(-40, 40)};
            gfxFillPolygon(s, points, n, kInk);
            gfxPolyline(s, points, n, t, kInk);
            break;
        }
        }
        QVERIFY2(canvas.guardsIntact(), qPrintable(QStringLiteral("case %1").arg(i % 12)));
    }
}

// Spans are written in blocks with a tail: every start and end on a row wider than two blocks,
// and fills of whole rows (one run over several rows), set exactly the pixels a pixel walk does.
void TestPrimitives::runsOfEveryLength()
{
    constexpr int W = 37, H = 5;
    for (int x0 = -2; x0 <= W + 1; ++x0) {
        for (int x1 = -2; x1 <= W + 1; ++x1) {
            TestCanvas canvas(W, H), expected(W, H);
            // The expected pixels come from single gfxSetPixel calls over min to max - 1, which
            // drop what falls outside; x0 and x1 each run from -2 to 38, so every start and end
            // inside, on and past both edges meets every other.
            gfxHSpan(canvas.surface(), x0, 2, x1, kInk);
            for (int x = std::min(x0, x1); x < std::max(x0, x1); ++x)
                gfxSetPixel(expected.surface(), uint32_t(x), 2, kInk);
            QVERIFY(canvas.guardsIntact());
            QCOMPARE(canvas.rows(), expected.rows());
        }
    }
    for (int y = -3; y <= H; ++y) {
        for (int h = 0; h <= H + 3; ++h) {
            for (int x : {-1, 0, 1}) {
                TestCanvas canvas(W, H), expected(W, H);
                // Width W + 2 from x = -1, 0 or 1 covers columns x to x + 39, because a filled
                // rectangle spans w + 1 columns, reaching past the right edge of the 37-wide
                // canvas; y and h move these rows across the top and bottom edges.
                gfxFillRoundRect(canvas.surface(), x, y, W + 2, h, 0, kInk);
                for (int row = y; row < y + h; ++row)
                    for (int col = x; col <= x + W + 2; ++col)
                        gfxSetPixel(expected.surface(), uint32_t(col), uint32_t(row), kInk);
                QVERIFY(canvas.guardsIntact());
                QCOMPARE(canvas.rows(), expected.rows());
            }
        }
    }
}

void TestPrimitives::showcase()
{
    TestCanvas canvas(160, 64, 0x8000);
    GfxSurface *s = canvas.surface();
    gfxFillRoundRect(s, 2, 2, 60, 28, 8, 0x9C1F);
    gfxRoundRect(s, 2, 2, 60, 28, 8, 2, 0xFFE0);
    gfxFillEllipse(s, 70, 4, 30, 24, 0x83E0);
    gfxEllipse(s, 104, 4, 24, 24, 1, 0xFFFF);
    gfxLine(s, 2, 60, 60, 36, 5, 0xFC00);
    gfxLine(s, 2, 36, 60, 60, 1, 0xFFFF);
    for (int shape = 1; shape <= 9; ++shape)
        gfxMarker(s, 60 + shape * 11, 48, 9, uint8_t(shape), 0xFFE0, 0x801F);
    // Draws one of each primitive kind, with marker shapes 1 to 9 spaced 11 pixels apart on y =
    // 48, for viewing; only saveSurface returning a path is checked, so pixel changes here never
    // fail the test.
    QVERIFY(!saveSurface(*s, QStringLiteral("engine_primitives"), 4).isEmpty());
}

QTEST_GUILESS_MAIN(TestPrimitives)
#include "tst_primitives.moc"
