#include "gfxttf.h"
#include "hvgfxobject_histogram.h"
#include "hvgfxobjecttable_histogram.h"
#include "hvgraphicsitem.h"
#include "objectpixels.h"

#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

enum Row {
    RowOptions = 6, RowTraces = 7, RowMin = 8, RowMax = 9, RowThickness = 10, RowTitle = 11, RowWidth = 12,
    RowHeight = 13, RowFontSlot = 14, RowFontSize = 15, RowTraceA = 23
};

const int16_t *ringOf(const HVGfxObject_Histogram &histogram)
{
    return static_cast<const int16_t *>(histogram.record.typeData1);
}

// Every object gets colours that tell its parts apart.
void distinctColours(HVGfxObject_Histogram &histogram)
{
    StyleBlock &s = histogram.record.style;
    s.fillA = 0x0000, s.borderA = 0xFFFF, s.borderB = 0xF800, s.borderC = 0x4208;
    s.textA = 0xFFE0, s.textB = 0x07FF, s.textC = 0xF81F;
    s.controlA = 0x07E0, s.controlB = 0x001F, s.controlC = 0xFC00;
    s.fillC = 0x2104;
    histogram.rebuildBuffer();
}

} // namespace

class TestHistogram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaults();
    void rows();
    void gridLines_data();
    void gridLines();
    void margins();
    void ringRules();
    void demoFeed();
    void demoFeedKeepsReversedScale();
    void clones();
    void traces();
    void looks();
    void randomEdits();
};

void TestHistogram::initTestCase()
{
    QCOMPARE(gfxttf_Init(), uint32_t(GFX_OK));
    QCOMPARE(gfxHistogram_Init(), uint32_t(GFX_OK));
}

void TestHistogram::defaults()
{
    HVGfxObject_Histogram histogram(nullptr, 6);
    const GfxObjectRecord &r = histogram.record;
    QCOMPARE(r.type, uint32_t(GFX_OBJ_HISTOGRAM));
    QCOMPARE(r.pixelFormat, uint32_t(GFX_PIXFMT_ARGB1555));
    QCOMPARE(int(r.setUp), 1);
    QCOMPARE(r.bufferWidth, 240u);
    QCOMPARE(r.bufferHeight, 120u);
    QCOMPARE(r.typePart, static_cast<void *>(&histogram.props));
    QCOMPARE(r.runtimeState, static_cast<void *>(&histogram.state));
    QCOMPARE(histogram.props.options, uint32_t(GFX_HISTOGRAM_SHOW_AXES | GFX_HISTOGRAM_SHOW_GRID));
    QCOMPARE(int(histogram.props.traceCount), 1);
    QCOMPARE(int(histogram.props.minValue), 0);
    QCOMPARE(int(histogram.props.maxValue), 100);
    QCOMPARE(int(histogram.props.lineThickness), 1);
    QCOMPARE(int(histogram.props.titleLength), 0);
    QCOMPARE(int(histogram.props.capacity), 240);
    QCOMPARE(histogram.state.ringSize, 240u);
    QVERIFY(ringOf(histogram));
    QCOMPARE(int(histogram.state.count), 0);
    QVERIFY(!histogram.demoTimer);
    QVERIFY(histogram.propertyDelegate());
    QCOMPARE(histogram.item->boundingRect(), QRectF(10, 10, 240, 120));
    QCOMPARE(QList<int>({histogram.state.plotLeft, histogram.state.plotTop, histogram.state.plotWidth,
                         histogram.state.plotHeight}),
             QList<int>({2, 2, 236, 116}));

    distinctColours(histogram);
    QVERIFY(!saveObject(histogram, QStringLiteral("histogram_new")).isEmpty());
    const StyleBlock &s = r.style;
    // Vertical grid lines every 10 pixels from the right edge of the plot, 238 down to 8.
    QList<int> every10;
    for (int x = 8; x <= 238; x += 10)
        every10 << x;
    QCOMPARE(columnsWith(histogram, 60, argb(s.borderC)), every10);
    // Horizontal lines at 0, 20 .. 100; the one at 0 lies under the zero axis on the bottom edge.
    QCOMPARE(rowsWith(histogram, 233, argb(s.borderC)), QList<int>({2, 26, 49, 72, 95}));
    QCOMPARE(rowsWith(histogram, 233, argb(s.borderB)), QList<int>({118}));
    QCOMPARE(rowsWith(histogram, 2, argb(s.borderB)).size(), 117);
    // Frame on the outermost ring, no traces and no values in the design object.
    QCOMPARE(pixelOf(histogram, 120, 0), argb(s.borderA));
    QCOMPARE(pixelOf(histogram, 120, 119), argb(s.borderA));
    QCOMPARE(pixelOf(histogram, 0, 0), uint16_t(0));
    QCOMPARE(countOf(histogram, argb(s.controlA)), 0);
}

void TestHistogram::rows()
{
    HVGfxObject_Histogram histogram(nullptr, 1);
    QCOMPARE(rowLayout(*histogram.tableModel),
             QStringList({"Object Type:7", "ID Number:0", "X Coordinate:1", "Y Coordinate:1", "Z-Index:2",
                          "Touch Reporting:9", "Option Flags:11", "Trace Count:3", "Min Value:8", "Max Value:8",
                          "Line Thickness:3", "Title:6", "Width:4", "Height:4", "Font Slot:3", "Font Size:3",
                          "Corner Radius:3", "Fill Color:10", "Border Color:10", "Axis Color:10",
                          "Grid Color:10", "Label Color:10", "Value Color:10", "Trace A Color:10",
                          "Trace B Color:10", "Trace C Color:10", "Disabled Fill:10", "Disabled Text:10",
                          "Opacity:3"}));
    QAbstractItemModel *model = histogram.tableModel;
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Histogram"));
    QCOMPARE(model->index(RowOptions, 1).data().toString(), QStringLiteral("Show Axes, Show Grid"));
    QVERIFY(edit(histogram, RowOptions, 255));
    QCOMPARE(model->index(RowOptions, 1).data().toString(),
             QStringLiteral("Disabled, No Background, Show Axes, UTF16, Auto Scale, Show Grid, Show Min/Max, "
                            "Show Value"));
    QCOMPARE(model->index(RowTitle, 1).data(HVGfxObjectTable::MaxRole).toInt(), 128);

    // Ranges of the rows that size the chart and its ring.
    QVERIFY(!edit(histogram, RowTraces, 0));
    QVERIFY(!edit(histogram, RowTraces, 4));
    QVERIFY(!edit(histogram, RowThickness, 21));
    QVERIFY(!edit(histogram, RowWidth, 1000));
    QVERIFY(!edit(histogram, RowHeight, 129));
    QVERIFY(edit(histogram, RowMin, -32768));
    QVERIFY(!edit(histogram, RowMax, 32768));
    QCOMPARE(histogram.record.bufferWidth, 240u);
    QCOMPARE(int(histogram.props.traceCount), 1);
}

void TestHistogram::gridLines_data()
{
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<QList<int>>("rows");   // rows of the horizontal grid lines, bottom 118

    QTest::newRow("0..100, step 20") << 0 << 100 << QList<int>({2, 26, 49, 72, 95, 118});
    QTest::newRow("-7..20, step 5 from -5") << -7 << 20 << QList<int>({2, 24, 45, 67, 88, 110});
    QTest::newRow("difference 4, step 1") << 0 << 4 << QList<int>({2, 31, 60, 89, 118});
    QTest::newRow("top at 32767") << 0 << 32767 << QList<int>({12, 30, 48, 65, 83, 101, 118});
    QTest::newRow("full scale") << -32768 << 32767 << QList<int>({7, 25, 43, 60, 78, 96, 114});
    QTest::newRow("32767 alone") << 32767 << 32767 << QList<int>({118});
    QTest::newRow("near the top") << 32760 << 32767 << QList<int>({2, 19, 36, 52, 69, 85, 102, 118});
    QTest::newRow("near the bottom") << -32768 << -32760 << QList<int>({2, 17, 31, 46, 60, 75, 89, 104, 118});
    QTest::newRow("reversed") << 100 << 0 << QList<int>();
}

void TestHistogram::gridLines()
{
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(QList<int>, rows);

    HVGfxObject_Histogram histogram(nullptr, 1);
    distinctColours(histogram);
    QVERIFY(edit(histogram, RowOptions, GFX_HISTOGRAM_SHOW_GRID));
    QVERIFY(edit(histogram, RowMin, low));
    QVERIFY(edit(histogram, RowMax, high));
    // Column 233 lies between two vertical grid lines.
    QCOMPARE(rowsWith(histogram, 233, argb(histogram.record.style.borderC)), rows);
}

void TestHistogram::margins()
{
    HVGfxObject_Histogram histogram(nullptr, 1);
    distinctColours(histogram);
    QVERIFY(edit(histogram, RowFontSize, 16));

    // A title in a slot without a font keeps the top margin and draws nothing.
    QVERIFY(edit(histogram, RowFontSlot, 5));
    QVERIFY(edit(histogram, RowTitle, QStringLiteral("Pressure")));
    QCOMPARE(histogram.state.plotTop, 2);
    QCOMPARE(histogram.state.plotHeight, 116);

    QVERIFY(edit(histogram, RowFontSlot, 0));
    uint32_t width = 0, height = 0;
    QCOMPARE(gfxttf_TextExtent(0, "Pressure", 8, 0, 16, &width, &height), uint32_t(GFX_OK));
    QCOMPARE(histogram.state.plotTop, int(height) + 4);
    QCOMPARE(histogram.state.plotHeight, 120 - int(height) - 4 - 2);
    QVERIFY(countOf(histogram, argb(histogram.record.style.textA)) > 10);

    // The longer printout of the scale (-32768, six characters) sizes the left margin.
    QVERIFY(edit(histogram, RowMin, -32768));
    QVERIFY(edit(histogram, RowOptions, GFX_HISTOGRAM_SHOW_MINMAX | GFX_HISTOGRAM_SHOW_AXES));
    QCOMPARE(gfxttf_TextExtent(0, "888888", 6, 0, 16, &width, &height), uint32_t(GFX_OK));
    QCOMPARE(histogram.state.plotLeft, int(width) + 4);
    QCOMPARE(histogram.state.plotWidth, 240 - int(width) - 4 - 2);
    QVERIFY(!saveObject(histogram, QStringLiteral("histogram_title_minmax")).isEmpty());

    // A chart smaller than its margins keeps a plot box of at least 1 x 1.
    QVERIFY(edit(histogram, RowWidth, 3));
    QVERIFY(edit(histogram, RowHeight, 3));
    QCOMPARE(histogram.state.plotWidth, 1);
    QCOMPARE(histogram.state.plotHeight, 1);
}

void TestHistogram::ringRules()
{
    HVGfxObject_Histogram histogram(nullptr, 1);
    std::unique_ptr<HVGfxObject_Histogram> sim = cloneOf(histogram);
    for (int i = 0; i < 5; ++i)
        sim->makeDemoTraces();
    QCOMPARE(int(sim->state.count), 5);
    QCOMPARE(int(sim->state.head), 5);

    // An edit that keeps the ring's size keeps its samples.
    const void *ring = sim->record.typeData1;
    QVERIFY(edit(*sim, RowTraceA, 0x1234));
    QCOMPARE(sim->record.typeData1, ring);
    QCOMPARE(int(sim->state.count), 5);
    QCOMPARE(int(ringOf(*sim)[1]), 58);
    // Two traces on half the width make the same ring size: the samples stay too.
    sim->props.width = 120;
    QVERIFY(edit(*sim, RowTraces, 2));
    QCOMPARE(int(sim->props.capacity), 120);
    QCOMPARE(sim->state.ringSize, 240u);
    QCOMPARE(int(sim->state.count), 5);
    // A new ring size starts an empty ring.
    QVERIFY(edit(*sim, RowTraces, 3));
    QCOMPARE(sim->state.ringSize, 360u);
    QCOMPARE(int(sim->state.count), 0);
    QCOMPARE(int(sim->state.head), 0);
    for (uint32_t i = 0; i < sim->state.ringSize; ++i)
        QCOMPARE(ringOf(*sim)[i], int16_t(0));

    // Capacity follows the width, clamped to 2..1024.
    QVERIFY(edit(histogram, RowWidth, 1));
    QCOMPARE(int(histogram.props.capacity), 2);
    QCOMPARE(histogram.state.ringSize, 2u);
    histogram.props.width = 2000;
    histogram.rebuildBuffer();
    QCOMPARE(int(histogram.props.capacity), 1024);

    // A shrinking capacity under an unchanged ring size keeps head and count inside the ring.
    HVGfxObject_Histogram wide(nullptr, 2);
    std::unique_ptr<HVGfxObject_Histogram> feed = cloneOf(wide);
    for (int i = 0; i < 200; ++i)
        feed->makeDemoTraces();
    feed->props.width = 80;
    QVERIFY(edit(*feed, RowTraces, 3));
    QVERIFY(feed->state.head < 80);
    QVERIFY(feed->state.count <= 80);
    for (int i = 0; i < 100; ++i)
        feed->makeDemoTraces();
    QCOMPARE(int(feed->state.count), 80);
}

void TestHistogram::demoFeed()
{
    HVGfxObject_Histogram histogram(nullptr, 1);
    QVERIFY(edit(histogram, RowTraces, 3));
    std::unique_ptr<HVGfxObject_Histogram> sim = cloneOf(histogram);
    QList<int> sine, saw, triangle;
    for (int tick = 0; tick < 41; ++tick) {
        sim->makeDemoTraces();
        const int slot = tick % 240;
        sine << ringOf(*sim)[slot * 3];
        saw << ringOf(*sim)[slot * 3 + 1];
        triangle << ringOf(*sim)[slot * 3 + 2];
    }
    QCOMPARE(sine.mid(0, 4), QList<int>({50, 58, 65, 73}));
    QCOMPARE(saw.mid(0, 4), QList<int>({0, 3, 5, 8}));
    QCOMPARE(triangle.mid(0, 4), QList<int>({0, 5, 10, 15}));
    QCOMPARE(QList<int>({sine[10], saw[10], triangle[10]}), QList<int>({100, 25, 50}));
    QCOMPARE(QList<int>({sine[30], saw[39], triangle[20]}), QList<int>({0, 98, 100}));
    // Every waveform repeats after 40 ticks.
    QCOMPARE(QList<int>({sine[40], saw[40], triangle[40]}), QList<int>({sine[0], saw[0], triangle[0]}));
    QCOMPARE(sim->demoTicks, 41u);
    QCOMPARE(int(sim->state.count), 41);

    // A full ring scrolls: head wraps, count stays at the capacity.
    HVGfxObject_Histogram small(nullptr, 2);
    QVERIFY(edit(small, RowWidth, 10));
    std::unique_ptr<HVGfxObject_Histogram> scroll = cloneOf(small);
    for (int tick = 0; tick < 13; ++tick)
        scroll->makeDemoTraces();
    QCOMPARE(int(scroll->state.count), 10);
    QCOMPARE(int(scroll->state.head), 3);
    QCOMPARE(int(ringOf(*scroll)[2]), 98);   // tick 12 went to slot 2
}

void TestHistogram::demoFeedKeepsReversedScale()
{
    HVGfxObject_Histogram histogram(nullptr, 1);
    QVERIFY(edit(histogram, RowMin, 100));
    QVERIFY(edit(histogram, RowMax, 0));
    QVERIFY(edit(histogram, RowTraces, 3));
    std::unique_ptr<HVGfxObject_Histogram> sim = cloneOf(histogram);
    for (int tick = 0; tick < 40; ++tick) {
        sim->makeDemoTraces();
        for (int t = 0; t < 3; ++t) {
            const int v = ringOf(*sim)[tick * 3 + t];
            QVERIFY2(v >= 0 && v <= 100, qPrintable(QStringLiteral("tick %1 trace %2: %3").arg(tick).arg(t).arg(v)));
        }
    }
    // Range 1: every sample clamps onto the bottom of the plot box, where the last trace drawn
    // covers the others.
    QVERIFY(!saveObject(*sim, QStringLiteral("histogram_reversed_scale")).isEmpty());
    const uint16_t last = argb(sim->record.style.controlC);
    QCOMPARE(rowsWith(*sim, 230, last), QList<int>({118}));
    // 40 samples of a 240-sample ring: columns 238 - (39 x 236) / 239 = 200 to 238.
    QCOMPARE(columnsWith(*sim, 118, last).first(), 200);
    QCOMPARE(columnsWith(*sim, 118, last).size(), 39);
}

void TestHistogram::clones()
{
    HVGfxObject_Histogram histogram(nullptr, 9);
    QVERIFY(edit(histogram, 4, 14));
    QVERIFY(edit(histogram, RowTitle, QStringLiteral("Flow")));
    std::unique_ptr<HVGfxObject_Histogram> sim = cloneOf(histogram);
    QVERIFY(sim);
    QVERIFY(!sim->parent());
    QCOMPARE(int(sim->record.id), 9);
    QCOMPARE(sim->record.typePart, static_cast<void *>(&sim->props));
    QCOMPARE(sim->record.runtimeState, static_cast<void *>(&sim->state));
    QVERIFY(sim->record.typeData1 && sim->record.typeData1 != histogram.record.typeData1);
    QVERIFY(sim->record.buffer != histogram.record.buffer);
    QCOMPARE(memcmp(sim->record.buffer, histogram.record.buffer, 240 * 120 * 2), 0);
    QCOMPARE(sim->state.plotTop, histogram.state.plotTop);
    QCOMPARE(QByteArray(sim->props.title), QByteArray("Flow"));
    QCOMPARE(sim->item->zValue(), 14.0);
    QCOMPARE(sim->demoTicks, 0u);
    QVERIFY(sim->demoTimer && sim->demoTimer->isActive());
    QCOMPARE(sim->demoTimer->interval(), 1000);
    QCOMPARE(sim->demoTimer->parent(), sim.get());

    // The timer feeds the copy; the design object stays empty.
    QTRY_VERIFY_WITH_TIMEOUT(sim->state.count >= 1, 5000);
    QCOMPARE(int(histogram.state.count), 0);

    // A clone of a fed copy starts with its samples and its own ring.
    std::unique_ptr<HVGfxObject_Histogram> second = cloneOf(*sim);
    QCOMPARE(second->state.count, sim->state.count);
    QCOMPARE(memcmp(second->record.typeData1, sim->record.typeData1, sim->state.ringSize * 2), 0);
    QCOMPARE(second->demoTicks, 0u);
}

void TestHistogram::traces()
{
    HVGfxObject_Histogram histogram(nullptr, 1);
    distinctColours(histogram);
    QVERIFY(edit(histogram, RowOptions, 0));
    std::unique_ptr<HVGfxObject_Histogram> sim = cloneOf(histogram);
    const uint16_t trace = argb(sim->record.style.controlA);

    // One sample is one pixel: 50 of 0..100 at the right edge, 58 rows above the bottom.
    sim->makeDemoTraces();
    QCOMPARE(countOf(*sim, trace), 1);
    QCOMPARE(pixelOf(*sim, 238, 118 - 58), trace);

    // Auto scale spans the samples held: 50 at the bottom, 58 at the top of the box.
    QVERIFY(edit(*sim, RowOptions, GFX_HISTOGRAM_AUTO_SCALE));
    sim->makeDemoTraces();
    QCOMPARE(pixelOf(*sim, 238, 2), trace);
    QCOMPARE(pixelOf(*sim, 238, 118), trace);

    // A full ring spans the whole plot width, oldest at the left edge.
    QVERIFY(edit(*sim, RowOptions, 0));
    for (int i = 0; i < 240; ++i)
        sim->makeDemoTraces();
    QVERIFY(!columnsWith(*sim, 0, 0).isEmpty());
    QVERIFY(!rowsWith(*sim, 2, trace).isEmpty());
    QVERIFY(!rowsWith(*sim, 238, trace).isEmpty());
    QVERIFY(rowsWith(*sim, 1, trace).isEmpty());
    QVERIFY(rowsWith(*sim, 239, trace).isEmpty());

    // A thicker line sets more pixels along the same path.
    const int thin = countOf(*sim, trace);
    QVERIFY(edit(*sim, RowThickness, 5));
    QVERIFY(countOf(*sim, trace) > 3 * thin);
}

void TestHistogram::looks()
{
    HVGfxObject_Histogram histogram(nullptr, 1);
    distinctColours(histogram);
    QVERIFY(edit(histogram, RowTraces, 3));
    QVERIFY(edit(histogram, RowFontSize, 16));
    QVERIFY(edit(histogram, RowThickness, 2));
    QVERIFY(edit(histogram, RowTitle, QStringLiteral("Demo")));
    QVERIFY(edit(histogram, RowOptions, GFX_HISTOGRAM_SHOW_AXES | GFX_HISTOGRAM_SHOW_GRID
                                            | GFX_HISTOGRAM_SHOW_MINMAX | GFX_HISTOGRAM_SHOW_VALUE));
    std::unique_ptr<HVGfxObject_Histogram> sim = cloneOf(histogram);
    for (int i = 0; i < 60; ++i)
        sim->makeDemoTraces();
    QVERIFY(!saveObject(*sim, QStringLiteral("histogram_three_traces")).isEmpty());
    const StyleBlock &s = sim->record.style;
    for (uint16_t colour : {s.controlA, s.controlB, s.controlC})
        QVERIFY(countOf(*sim, argb(colour)) > 20);
    QCOMPARE(countOf(*sim, argb(s.textC)), 0);

    // Disabled: frame, fill, labels, axes and values change; the traces keep their colours.
    QVERIFY(edit(*sim, RowOptions, GFX_HISTOGRAM_DISABLED | GFX_HISTOGRAM_SHOW_AXES | GFX_HISTOGRAM_SHOW_GRID
                                       | GFX_HISTOGRAM_SHOW_MINMAX | GFX_HISTOGRAM_SHOW_VALUE));
    QVERIFY(!saveObject(*sim, QStringLiteral("histogram_disabled")).isEmpty());
    QCOMPARE(pixelOf(*sim, 120, 0), argb(s.borderC));
    QCOMPARE(countOf(*sim, argb(s.fillA)), 0);
    QVERIFY(countOf(*sim, argb(s.fillC)) > 1000);
    QCOMPARE(countOf(*sim, argb(s.borderB)), 0);
    QVERIFY(countOf(*sim, argb(s.textC)) > 10);
    QCOMPARE(countOf(*sim, argb(s.textA)), 0);
    for (uint16_t colour : {s.controlA, s.controlB, s.controlC})
        QVERIFY(countOf(*sim, argb(colour)) > 20);

    // No background: everything but lines and texts stays transparent.
    HVGfxObject_Histogram bare(nullptr, 2);
    QVERIFY(edit(bare, RowOptions, GFX_HISTOGRAM_NO_BACKGROUND));
    QCOMPARE(countOf(bare, 0), 240 * 120);
    QVERIFY(edit(bare, RowOptions, GFX_HISTOGRAM_NO_BACKGROUND | GFX_HISTOGRAM_SHOW_AXES));
    QCOMPARE(countOf(bare, 0), 240 * 120 - 117 - 236);
}

// Any accepted edit, in design and in a fed simulation copy, draws inside the buffer (the
// sanitizer build checks every write) and keeps the ring consistent with the props.
void TestHistogram::randomEdits()
{
    QRandomGenerator random(20261214);
    HVGfxObject_Histogram histogram(nullptr, 1);
    for (int round = 0; round < 40; ++round) {
        editAtRandom(histogram, random, 8);
        std::unique_ptr<HVGfxObject_Histogram> sim = cloneOf(histogram);
        for (int tick = random.bounded(0, 300); tick > 0; --tick)
            sim->makeDemoTraces();
        editAtRandom(*sim, random, 3);
        sim->makeDemoTraces();
        const HistogramProps &p = sim->props;
        QCOMPARE(sim->state.ringSize, uint32_t(p.traceCount) * p.capacity);
        QVERIFY(sim->state.head < p.capacity && sim->state.count <= p.capacity);
        QCOMPARE(sim->record.bufferWidth, uint32_t(p.width));
        QVERIFY(sim->state.plotWidth >= 1 && sim->state.plotHeight >= 1);
    }
}

QTEST_MAIN(TestHistogram)
#include "tst_histogram.moc"
