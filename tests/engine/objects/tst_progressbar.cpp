/*
 * Checks the progress bar object. Edits through its property table lay the bar out again into
 * ProgressBarState (label x, value x, bar start, length, end and height) and redraw the buffer.
 * Clones made by cloneOf draw the bar at the Start Value, while the design object stays at 0.
 * Expected layouts are built from text widths given by gfxttf_TextExtent, and gfxValueFieldChars
 * sizes the value field from the limits. Pixels are checked by counting colours or by rendering
 * rows as '#' and '.' strings. initTestCase sets up the font and the type before any bar is made.
 */
#include "gfxttf.h"
#include "gfxvaluetext.h"
#include "hvgfxobject_progressbar.h"
#include "hvgfxobjecttable_progressbar.h"
#include "hvgraphicsitem.h"
#include "objectpixels.h"

#include <QtTest>

#include <memory>

namespace {

// Row indices in the order rows() checks. Unlike the numedit table, "Start Value" comes before
// "Min Value" and "Max Value" here.
enum Row {
    RowOptions = 6, RowStart = 7, RowMin = 8, RowMax = 9, RowWidth = 10, RowHeight = 11, RowLabel = 12,
    RowFontSlot = 13, RowFontSize = 14, RowRadius = 15, RowLabelColour = 18, RowValueColour = 19,
    RowDisabledText = 24
};

// Returns the six layout fields in the order the expected lists below use.
QList<int> layoutOf(const HVGfxObject_ProgressBar &bar)
{
    const ProgressBarState &s = bar.state;
    return {s.labelX, s.valueX, s.barStart, s.barLength, s.barEnd, s.barHeight};
}

// Returns the width of text at a font size, with utf16 choosing 16-bit units. A failed measurement
// returns -1, so it cannot pass for a real width of 0.
int textWidth(const char *text, uint16_t length, uint8_t utf16, uint8_t size)
{
    uint32_t width = 0, height = 0;
    if (gfxttf_TextExtent(0, text, length, utf16, size, &width, &height) != GFX_OK)
        return -1;
    return int(width);
}

} // namespace

class TestProgressBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaults();
    void rows();
    void filledLength_data();
    void filledLength();
    void valueFieldChars_data();
    void valueFieldChars();
    void textLayout();
    void utf16Label();
    void crowdedBar();
    void lowBars_data();
    void lowBars();
    void clones();
    void looks();
    void randomEdits();
};

void TestProgressBar::initTestCase()
{
    QCOMPARE(gfxttf_Init(), uint32_t(GFX_OK));
    QCOMPARE(gfxProgressBar_Init(), uint32_t(GFX_OK));
}

void TestProgressBar::defaults()
{
    HVGfxObject_ProgressBar bar(nullptr, 2);
    const GfxObjectRecord &r = bar.record;
    QCOMPARE(r.type, uint32_t(GFX_OBJ_PROGRESSBAR));
    QCOMPARE(r.pixelFormat, uint32_t(GFX_PIXFMT_ARGB1555));
    QCOMPARE(int(r.setUp), 1);
    QCOMPARE(r.bufferWidth, 200u);
    QCOMPARE(r.bufferHeight, 40u);
    QCOMPARE(r.typePart, static_cast<void *>(&bar.props));
    QCOMPARE(r.runtimeState, static_cast<void *>(&bar.state));
    QCOMPARE(bar.props.options, 0u);
    QCOMPARE(QList<int>({bar.props.startValue, bar.props.minValue, bar.props.maxValue, bar.props.labelLength}),
             QList<int>({0, 0, 100, 0}));
    QVERIFY(bar.propertyDelegate());
    QCOMPARE(bar.item->boundingRect(), QRectF(10, 10, 200, 40));
    // m 10: the bar runs from 10 to 190, 180 long and 20 high; no label, no value text.
    QCOMPARE(layoutOf(bar), QList<int>({0, 0, 10, 180, 190, 20}));
    QCOMPARE(int(bar.state.value), 0);
    QVERIFY(!saveObject(bar, QStringLiteral("progressbar_new")).isEmpty());

    // At value 0 only the background bar shows, from bar top 20 - 10 with the rounded ends of
    // radius 8; a rounded fill leaves its top row to the corners and takes the row below its
    // height, so the middle columns cover rows 11 to 30.
    const StyleBlock &s = r.style;
    QCOMPARE(countOf(bar, argb(s.controlA)), 0);
    QList<int> barRows;
    for (int y = 11; y <= 30; ++y)
        barRows << y;
    QCOMPARE(rowsWith(bar, 100, argb(s.controlB)), barRows);
    // The top-left end of the background bar, over x 8 to 19 and rows 10 to 15. Row 10 stays
    // clear, and the curve widens from x 15 on row 11 to x 11 by row 14.
    QCOMPARE(rowsOf(bar, argb(s.controlB), 8, 10, 12, 6),
             QStringList({"............", ".......#####", ".....#######", "....########", "...#########",
                          "...#########"}));
    QCOMPARE(pixelOf(bar, 10, 20), argb(s.controlB));
    QCOMPARE(pixelOf(bar, 189, 20), argb(s.controlB));
    // Column 190 is the first one past the bar and shows the fill again. Row 0 is border, and the
    // corner pixel (0, 0) stays 0.
    QCOMPARE(pixelOf(bar, 190, 20), argb(s.fillA));
    QCOMPARE(pixelOf(bar, 100, 0), argb(s.borderA));
    QCOMPARE(pixelOf(bar, 0, 0), uint16_t(0));
}

void TestProgressBar::rows()
{
    HVGfxObject_ProgressBar bar(nullptr, 1);
    QCOMPARE(rowLayout(*bar.tableModel),
             QStringList({"Object Type:7", "ID Number:0", "X Coordinate:1", "Y Coordinate:1", "Z-Index:2",
                          "Touch Reporting:9", "Option Flags:11", "Start Value:8", "Min Value:8", "Max Value:8",
                          "Width:4", "Height:4", "Label Text:6", "Font Slot:3", "Font Size:3", "Corner Radius:3",
                          "Fill Color:10", "Border Color:10", "Label Color:10", "Value Color:10", "Bar Color:10",
                          "Bar BG Color:10", "Disabled Fill:10", "Disabled Border:10", "Disabled Text:10",
                          "Disabled Bar:10", "Opacity:3"}));
    QAbstractItemModel *model = bar.tableModel;
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Progress Bar"));
    // 63 sets all six option bits, listed by name in bit order.
    QVERIFY(edit(bar, RowOptions, 63));
    QCOMPARE(model->index(RowOptions, 1).data().toString(),
             QStringLiteral("Disabled, No Background, Is Percent, Value Left, Value Right, UTF16"));
    // Start Value takes the 16-bit signed range, so 32768 is refused.
    QVERIFY(edit(bar, RowStart, -32768));
    QVERIFY(!edit(bar, RowStart, 32768));
    QVERIFY(!edit(bar, RowWidth, 0));
    QVERIFY(!edit(bar, RowHeight, 129));
    QVERIFY(!edit(bar, RowRadius, 101));
    // The refused edits of start, width, height and radius leave the stored start at -32768.
    QCOMPARE(int(bar.props.startValue), -32768);

    // A label longer than its field keeps 31 bytes.
    QVERIFY(edit(bar, RowLabel, QString(40, QLatin1Char('x'))));
    // A 40-character label is accepted but cut to 31 bytes.
    QCOMPARE(int(bar.props.labelLength), 31);
    QCOMPARE(model->index(RowLabel, 1).data(HVGfxObjectTable::MaxRole).toInt(), 32);
}

void TestProgressBar::filledLength_data()
{
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("filled");   // of 180 columns

    // The filled columns are (value - min) / (max - min) of 180, rounded to nearest and held
    // between 0 and 180. For example, 50 of 0..100 gives 90 columns.
    QTest::newRow("half") << 0 << 100 << 50 << 90;
    QTest::newRow("full") << 0 << 100 << 100 << 180;
    QTest::newRow("above max") << 0 << 100 << 150 << 180;
    QTest::newRow("below min") << 0 << 100 << -5 << 0;
    QTest::newRow("at min of 20..40") << 20 << 40 << 20 << 0;
    QTest::newRow("middle of 20..40") << 20 << 40 << 30 << 90;
    // With no span between min and max the bar stays empty.
    QTest::newRow("min equals max") << 5 << 5 << 5 << 0;
    // 1 of 360 is 0.5 of a column and rounds up to 1; 1 of 400 is 0.45 and rounds down to 0.
    QTest::newRow("half a column rounds up") << 0 << 360 << 1 << 1;
    QTest::newRow("less than half rounds down") << 0 << 400 << 1 << 0;
    // Min above max still scales: (25 - 100) / (0 - 100) = 0.75, which gives 135 columns.
    QTest::newRow("reversed scale") << 100 << 0 << 25 << 135;
    // 32768 / 65535 of 180 is just over 90, so it rounds to 90.
    QTest::newRow("full 16-bit scale") << -32768 << 32767 << 0 << 90;
}

void TestProgressBar::filledLength()
{
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, value);
    QFETCH(int, filled);

    HVGfxObject_ProgressBar bar(nullptr, 1);
    QVERIFY(edit(bar, RowMin, low));
    QVERIFY(edit(bar, RowMax, high));
    QVERIFY(edit(bar, RowStart, value));
    // Only the clone starts at the edited value; the design object keeps showing 0.
    std::unique_ptr<HVGfxObject_ProgressBar> sim = cloneOf(bar);
    QCOMPARE(int(sim->state.value), value);

    // The middle row of the bar: the filled part in the bar colour, the rest in the background.
    const StyleBlock &s = sim->record.style;
    // Row y 20 from x 10 across all 180 columns. Filled and background columns must split it
    // exactly, with no gap.
    const QStringList middle = rowsOf(*sim, argb(s.controlA), 10, 20, 180, 1);
    QCOMPARE(middle, QStringList(QString(filled, QLatin1Char('#')) + QString(180 - filled, QLatin1Char('.'))));
    QCOMPARE(rowsOf(*sim, argb(s.controlB), 10, 20, 180, 1),
             QStringList(QString(filled, QLatin1Char('.')) + QString(180 - filled, QLatin1Char('#'))));
    // A full bar leaves no background pixel anywhere, its rounded ends included.
    if (filled == 180)
        QCOMPARE(countOf(*sim, argb(s.controlB)), 0);
    if (filled == 90) {
        // Cut square after the filled columns: rows 10 to 29 all end at column 99.
        QCOMPARE(rowsWith(*sim, 99, argb(s.controlA)).size(), 20);
        QCOMPARE(rowsWith(*sim, 100, argb(s.controlA)).size(), 0);
        QVERIFY(!saveObject(*sim, QStringLiteral("progressbar_half")).isEmpty());
    }
}

void TestProgressBar::valueFieldChars_data()
{
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("chars");

    // The field counts the characters of the longer limit printed in decimal, sign included. "100"
    // takes 3, "-5" takes 2 and "-10000" takes 6.
    QTest::newRow("0..100") << 0 << 100 << 3;
    QTest::newRow("-50..100") << -50 << 100 << 3;
    QTest::newRow("-5..3") << -5 << 3 << 2;
    QTest::newRow("-9999..0") << -9999 << 0 << 5;
    QTest::newRow("-10000..0") << -10000 << 0 << 6;
    QTest::newRow("-32767 counts 0") << -32767 << 5 << 1;
    QTest::newRow("-32768 counts 2") << -32768 << 5 << 2;
    QTest::newRow("max negative") << -3 << -1 << 2;
    QTest::newRow("max 9") << 0 << 9 << 1;
    QTest::newRow("max 10") << 0 << 10 << 2;
    QTest::newRow("max 9999") << 0 << 9999 << 4;
    QTest::newRow("max 10000") << 0 << 10000 << 5;
    QTest::newRow("max 32766") << 0 << 32766 << 5;
    QTest::newRow("max 32767 counts 0") << 0 << 32767 << 0;
}

void TestProgressBar::valueFieldChars()
{
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, chars);
    QCOMPARE(gfxValueFieldChars(int16_t(low), int16_t(high)), chars);
}

void TestProgressBar::textLayout()
{
    HVGfxObject_ProgressBar bar(nullptr, 1);
    QVERIFY(edit(bar, RowFontSize, 16));

    // "Is Percent" over 0..100: a value field of four characters right of the bar.
    QVERIFY(edit(bar, RowOptions, GFX_PROGRESSBAR_IS_PERCENT | GFX_PROGRESSBAR_VALUE_RIGHT));
    // Four eights stand for the widest percent text over 0..100, three digits plus '%'.
    const int four = textWidth("8888", 4, 0, 16);
    QVERIFY(four > 0);
    // The value is anchored at x 190 and the bar ends 10 before its field: 190 - 10 - four = 180 -
    // four, so the length is 170 - four.
    QCOMPARE(layoutOf(bar), QList<int>({0, 190, 10, 170 - four, 180 - four, 20}));

    // Value left.
    QVERIFY(edit(bar, RowOptions, GFX_PROGRESSBAR_VALUE_LEFT));
    // Without percent, the field holds three characters.
    const int three = textWidth("888", 3, 0, 16);
    QCOMPARE(bar.state.valueX, 10 + three);
    // On the left, the value x is the field's right edge, 10 + three, and the bar starts another
    // 10 further on.
    QCOMPARE(bar.state.barStart, 10 + three + 10);
    QCOMPARE(bar.state.barEnd, 190);

    // Both: room on both sides, the text at the right.
    QVERIFY(edit(bar, RowOptions, GFX_PROGRESSBAR_VALUE_LEFT | GFX_PROGRESSBAR_VALUE_RIGHT));
    // With both options, one field is reserved on each side, giving a bar from 20 + three to 180 -
    // three. The text stays at the right, at 190.
    QCOMPARE(layoutOf(bar), QList<int>({0, 190, 20 + three, 160 - 2 * three, 180 - three, 20}));
    QVERIFY(edit(bar, RowOptions, GFX_PROGRESSBAR_VALUE_LEFT));

    // A label at the left, then the value field.
    QVERIFY(edit(bar, RowLabel, QStringLiteral("Tank")));
    const int label = textWidth("Tank", 4, 0, 16);
    QCOMPARE(bar.state.labelX, 10);
    // The label at 10, then a gap of 10, then the value field: valueX = 10 + label + 10 + three,
    // and the bar begins 10 after that.
    QCOMPARE(bar.state.valueX, 10 + label + 10 + three);
    QCOMPARE(bar.state.barStart, 10 + label + 10 + three + 10);
    QCOMPARE(bar.state.barLength, 190 - bar.state.barStart);

    // The design object shows 0; the clone its start value, as a number unclamped.
    QVERIFY(drawsIn(bar, RowLabelColour, 0x07E0));
    QVERIFY(edit(bar, RowStart, 150));
    std::unique_ptr<HVGfxObject_ProgressBar> over = cloneOf(bar);
    QVERIFY(edit(bar, RowStart, 100));
    std::unique_ptr<HVGfxObject_ProgressBar> full = cloneOf(bar);
    QVERIFY(!saveObject(*over, QStringLiteral("progressbar_label_value_left")).isEmpty());
    QVERIFY(pixelsOf(*over) != pixelsOf(*full));
    // Start 150 prints as 150 but fills the same number of bar pixels as 100, because the fill is
    // held at full while the text is not.
    QCOMPARE(countOf(*over, argb(bar.record.style.controlA)), countOf(*full, argb(bar.record.style.controlA)));

    // Below 20 pixels wide the margin is 0: the label's x is 0 and it is never drawn.
    HVGfxObject_ProgressBar narrow(nullptr, 2);
    QVERIFY(edit(narrow, RowFontSize, 8));
    QVERIFY(edit(narrow, RowWidth, 19));
    QVERIFY(edit(narrow, RowLabel, QStringLiteral("A")));
    QCOMPARE(narrow.state.labelX, 0);
    // The gap after the label shrinks with the margin, so the bar starts right at the label's
    // width.
    QCOMPARE(narrow.state.barStart, textWidth("A", 1, 0, 8));
    QVERIFY(!drawsIn(narrow, RowLabelColour, 0x07E0));
}

void TestProgressBar::utf16Label()
{
    HVGfxObject_ProgressBar bar(nullptr, 1);
    // Two 16-bit little-endian units, 'O' and 'K', written into props directly, bypassing the
    // table's edit checks; rebuildBuffer then lays out and redraws.
    const char units[] = {'O', 0, 'K', 0};
    memcpy(bar.props.label, units, sizeof units);
    bar.props.labelLength = sizeof units;
    bar.props.options = GFX_PROGRESSBAR_UTF16 | GFX_PROGRESSBAR_VALUE_RIGHT;
    bar.rebuildBuffer();
    // The label is measured as UTF-16 units, which gives the same width as the 8-bit "OK" checked
    // next.
    QCOMPARE(bar.state.barStart, 10 + textWidth("O\0K\0", 4, 1, bar.record.style.fontSize) + 10);
    QCOMPARE(textWidth("O\0K\0", 4, 1, 28), textWidth("OK", 2, 0, 28));
    // The value text stays 8-bit: its field is sized by three 8s as ever.
    QCOMPARE(bar.state.barEnd, 190 - 10 - textWidth("888", 3, 0, bar.record.style.fontSize));
    QVERIFY(!saveObject(bar, QStringLiteral("progressbar_utf16_label")).isEmpty());
}

void TestProgressBar::crowdedBar()
{
    // Label and value text leave no room: the texts are drawn, the bar is not.
    HVGfxObject_ProgressBar bar(nullptr, 1);
    QVERIFY(edit(bar, RowWidth, 60));
    QVERIFY(edit(bar, RowFontSize, 12));
    QVERIFY(edit(bar, RowLabel, QStringLiteral("Level 2")));
    QVERIFY(edit(bar, RowOptions, GFX_PROGRESSBAR_VALUE_RIGHT));
    QVERIFY(edit(bar, RowStart, 50));
    // The label and value fields use up the width, so the bar length drops to zero or below and
    // the clone draws neither bar colour.
    QVERIFY(bar.state.barLength <= 0);
    std::unique_ptr<HVGfxObject_ProgressBar> sim = cloneOf(bar);
    const StyleBlock &s = sim->record.style;
    QCOMPARE(countOf(*sim, argb(s.controlA)), 0);
    QCOMPARE(countOf(*sim, argb(s.controlB)), 0);
    QVERIFY(drawsIn(*sim, RowLabelColour, 0x07E0));
    QVERIFY(drawsIn(*sim, RowValueColour, 0x07E0));
}

void TestProgressBar::lowBars_data()
{
    QTest::addColumn<int>("height");
    for (int h = 1; h <= 9; ++h)
        QTest::addRow("height %d", h) << h;
}

void TestProgressBar::lowBars()
{
    QFETCH(int, height);

    // Below 8 pixels the bar's radius would be negative; it gets square ends instead.
    HVGfxObject_ProgressBar bar(nullptr, 1);
    QVERIFY(edit(bar, RowHeight, height));
    QVERIFY(edit(bar, RowStart, 50));
    std::unique_ptr<HVGfxObject_ProgressBar> sim = cloneOf(bar);
    const StyleBlock &s = sim->record.style;
    // The bar is half the height, centred. For height 6: bh 3, top 3 - 1 = 2, rows 2 to 4. For
    // height 1, bh is 0 and nothing is drawn.
    const int bh = height / 2, top = height / 2 - bh / 2;
    QCOMPARE(sim->state.barHeight, bh);
    // At 50 of 0..100, 90 columns are filled and 90 are background. Square ends make each of them
    // exactly bh pixels tall.
    const int filled = bh > 0 ? 90 : 0, rest = bh > 0 ? 90 : 0;
    QCOMPARE(countOf(*sim, argb(s.controlA)), filled * bh);
    QCOMPARE(countOf(*sim, argb(s.controlB)), rest * bh);
    // On every bar row, the first column is filled and the last is background.
    for (int y = top; y < top + bh; ++y) {
        QCOMPARE(pixelOf(*sim, 10, y), argb(s.controlA));
        QCOMPARE(pixelOf(*sim, 189, y), argb(s.controlB));
    }
    if (height == 6)
        QVERIFY(!saveObject(*sim, QStringLiteral("progressbar_height6")).isEmpty());
}

void TestProgressBar::clones()
{
    HVGfxObject_ProgressBar bar(nullptr, 8);
    // Row 4 is "Z-Index"; the clone's item takes 20 as its zValue.
    QVERIFY(edit(bar, 4, 20));
    QVERIFY(edit(bar, RowStart, 75));
    QCOMPARE(int(bar.state.value), 0);
    std::unique_ptr<HVGfxObject_ProgressBar> sim = cloneOf(bar);
    QVERIFY(sim);
    QVERIFY(!sim->parent());
    QCOMPARE(int(sim->record.id), 8);
    QCOMPARE(sim->record.typePart, static_cast<void *>(&sim->props));
    QCOMPARE(sim->record.runtimeState, static_cast<void *>(&sim->state));
    QVERIFY(sim->record.buffer && sim->record.buffer != bar.record.buffer);
    QCOMPARE(int(sim->state.value), 75);
    QCOMPARE(layoutOf(*sim), layoutOf(bar));
    QCOMPARE(sim->item->zValue(), 20.0);
    // 75 of 0..100 fills 135 of the 180 columns, and nothing is drawn in the design object.
    QCOMPARE(rowsOf(*sim, argb(sim->record.style.controlA), 10, 20, 180, 1),
             QStringList(QString(135, QLatin1Char('#')) + QString(45, QLatin1Char('.'))));
    QCOMPARE(int(bar.state.value), 0);
    QCOMPARE(countOf(bar, argb(bar.record.style.controlA)), 0);

    // The clone draws with the stored layout: a layout field changed behind the design
    // object's back shows in its copy.
    bar.state.barStart = 30;
    bar.state.barEnd = 130;
    bar.state.barLength = 100;
    std::unique_ptr<HVGfxObject_ProgressBar> moved = cloneOf(bar);
    // With the bar moved to start 30 and length 100, 75 per cent fills 75 columns, x 30 to 104,
    // and x 105 is background.
    QCOMPARE(pixelOf(*moved, 29, 20), argb(moved->record.style.fillA));
    QCOMPARE(pixelOf(*moved, 30, 20), argb(moved->record.style.controlA));
    QCOMPARE(pixelOf(*moved, 104, 20), argb(moved->record.style.controlA));
    QCOMPARE(pixelOf(*moved, 105, 20), argb(moved->record.style.controlB));
}

void TestProgressBar::looks()
{
    HVGfxObject_ProgressBar bar(nullptr, 1);
    QVERIFY(edit(bar, RowFontSize, 16));
    QVERIFY(edit(bar, RowLabel, QStringLiteral("Fuel")));
    QVERIFY(edit(bar, RowOptions, GFX_PROGRESSBAR_IS_PERCENT | GFX_PROGRESSBAR_VALUE_RIGHT));
    // Start 7 is drawn by the clone as a percent value right of the bar, with the label "Fuel" on
    // the left.
    QVERIFY(edit(bar, RowStart, 7));
    std::unique_ptr<HVGfxObject_ProgressBar> sim = cloneOf(bar);
    QVERIFY(!saveObject(*sim, QStringLiteral("progressbar_percent")).isEmpty());
    const StyleBlock &s = sim->record.style;
    QVERIFY(drawsIn(*sim, RowLabelColour, 0x07E0));
    QVERIFY(drawsIn(*sim, RowValueColour, 0x07E0));
    // While enabled, nothing is drawn in the Disabled Text colour.
    QVERIFY(!drawsIn(*sim, RowDisabledText, 0x07E0));

    // Disabled: set C throughout, label and value text in Disabled Text.
    QVERIFY(edit(*sim, RowOptions, GFX_PROGRESSBAR_DISABLED | GFX_PROGRESSBAR_VALUE_RIGHT));
    QVERIFY(!saveObject(*sim, QStringLiteral("progressbar_disabled")).isEmpty());
    QCOMPARE(pixelOf(*sim, 100, 0), argb(s.borderC));
    QCOMPARE(countOf(*sim, argb(s.fillA)), 0);
    QCOMPARE(countOf(*sim, argb(s.controlA)), 0);
    QCOMPARE(countOf(*sim, argb(s.controlB)), 0);
    QVERIFY(countOf(*sim, argb(s.controlC)) > 100);
    QVERIFY(drawsIn(*sim, RowDisabledText, 0x07E0));
    // Once disabled, the label and value colour rows no longer show in the drawing.
    QVERIFY(!drawsIn(*sim, RowLabelColour, 0xF800));
    QVERIFY(!drawsIn(*sim, RowValueColour, 0xF800));

    // No Background on its own leaves the border row and the area left of the bar, at (5, 20), at
    // 0.
    QVERIFY(edit(*sim, RowOptions, GFX_PROGRESSBAR_NO_BACKGROUND));
    QCOMPARE(pixelOf(*sim, 100, 0), uint16_t(0));
    QCOMPARE(pixelOf(*sim, 5, 20), uint16_t(0));
}

// Any accepted edit and any start value draw inside the buffer; the sanitizer build checks
// every write.
void TestProgressBar::randomEdits()
{
    // A fixed seed makes every run repeat the same 60 rounds of edits, so any failure can be
    // reproduced.
    QRandomGenerator random(20261214);
    HVGfxObject_ProgressBar bar(nullptr, 1);
    for (int round = 0; round < 60; ++round) {
        editAtRandom(bar, random, 6);
        std::unique_ptr<HVGfxObject_ProgressBar> sim = cloneOf(bar);
        // Whatever was edited, the clone starts at the stored start value, its buffer is as wide
        // as props.width, and the bar length equals end minus start.
        QCOMPARE(int(sim->state.value), int(bar.props.startValue));
        QCOMPARE(sim->record.bufferWidth, uint32_t(bar.props.width));
        QCOMPARE(sim->state.barLength, sim->state.barEnd - sim->state.barStart);
    }
}

QTEST_MAIN(TestProgressBar)
#include "tst_progressbar.moc"
