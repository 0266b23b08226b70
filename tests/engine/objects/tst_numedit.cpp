/*
 * Checks the numeric edit object built from its property table. Each test edits rows through the
 * edit helper, which updates the record's NumEditState layout and its pixel buffer; the tests then
 * read those fields or pixels. Touches and value text are checked on clones made by cloneOf, which
 * start at the Start Value, while the design object keeps the value 0. Every test edits by the
 * fixed Row numbers, so they must follow the row order that rows() checks. initTestCase has to run
 * first because it initialises the text font and the numedit type.
 */
#include "gfxttf.h"
#include "hvgfxobject_numedit.h"
#include "objecttests.h"
#include "testcanvas.h"

#include <QtTest>

namespace {

// Row indices into the property table, matching the label list in rows(): 6 is "Option Flags", 9
// "Start Value", 12 "Label Text" and 13 "Font Slot".
enum Row {
    RowOptions = 6, RowMin = 7, RowMax = 8, RowStart = 9, RowWidth = 10, RowHeight = 11, RowLabel = 12,
    RowSlot = 13
};

// The pixels of a part of the record's buffer, one string per row.
QStringList part(const GfxObjectRecord &record, int x, int y, int width, int height)
{
    // Each row becomes one string of hex pixel values, each followed by a space, so a failed
    // QCOMPARE of two parts prints the rows that differ next to each other.
    QStringList rows;
    for (int r = y; r < y + height; ++r) {
        QString line;
        for (int c = x; c < x + width; ++c)
            line += QString::number(pixelAt(record, c, r), 16) + QLatin1Char(' ');
        rows << line;
    }
    return rows;
}

} // namespace

class TestNumEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layout_data();
    void layout();
    void rows();
    void touches_data();
    void touches();
    void valueText_data();
    void valueText();
    void looks();
    void clones();
    void copyRebuiltShowsItsSource();
};

void TestNumEdit::initTestCase()
{
    QCOMPARE(gfxttf_Init(), uint32_t(GFX_OK));
    QCOMPARE(gfxNumEdit_Init(), uint32_t(GFX_OK));
}

void TestNumEdit::layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("slot");
    // margin, arrow size, left arrow x, right arrow x, label x, each plus a multiple of the
    // label's width
    QTest::addColumn<QList<int>>("expected");

    const int right = GFX_NUMEDIT_LABEL_RIGHT;
    // Each expected field is a pair: a constant plus a factor times the label width lw. With no
    // label the arrows sit at 11 and 148 and the label x is 0.
    QTest::newRow("new") << 160 << 40 << 0 << "" << 0 << QList<int>{5, 0, 13, 0, 11, 0, 148, 0, 0, 0};
    QTest::newRow("label left") << 160 << 40 << 0 << "Qty" << 0 << QList<int>{5, 0, 13, 0, 16, 1, 148, 0, 5, 0};
    // With the label on the right, the right arrow moves in to 143 - lw and the label starts at
    // 155 - lw, while the left arrow stays at 11.
    QTest::newRow("label right") << 160 << 40 << right << "Qty" << 0
                                 << QList<int>{5, 0, 13, 0, 11, 0, 143, -1, 155, -1};
    // With font slot 11 the object lays out as if it had no label at all, as the expected pairs
    // show.
    QTest::newRow("label in an empty slot") << 160 << 40 << right << "Qty" << 11
                                            << QList<int>{5, 0, 13, 0, 11, 0, 148, 0, 0, 0};
    // When the object is narrower than it is high, the margin drops to 1 and the arrow size
    // follows the width, giving 10.
    QTest::newRow("narrower than high") << 30 << 100 << 0 << "" << 0 << QList<int>{1, 0, 10, 0, 6, 0, 24, 0, 0, 0};
    QTest::newRow("widest") << 480 << 128 << 0 << "" << 0 << QList<int>{17, 0, 42, 0, 38, 0, 442, 0, 0, 0};
    // At 1 x 1, the margin, arrow size and left arrow are all 0, and the right arrow sits at x 1.
    QTest::newRow("smallest") << 1 << 1 << 0 << "" << 0 << QList<int>{0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
}

void TestNumEdit::layout()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, options);
    QFETCH(QString, label);
    QFETCH(int, slot);
    QFETCH(QList<int>, expected);

    HVGfxObject_NumEdit numEdit(nullptr, 1);
    QVERIFY(edit(numEdit, RowSlot, slot));
    QVERIFY(edit(numEdit, RowLabel, label));
    QVERIFY(edit(numEdit, RowOptions, options));
    QVERIFY(edit(numEdit, RowWidth, width));
    QVERIFY(edit(numEdit, RowHeight, height));
    // An empty label counts as width 0, so the label factors in every row without a label have no
    // effect.
    const int lw = label.isEmpty() ? 0 : measured(label.toLatin1());
    const NumEditState &s = numEdit.state;
    const QList<int> got{s.margin, s.arrowSize, s.leftArrowX, s.rightArrowX, s.labelX};
    QList<int> want;
    // Folds each pair into one number. For "label left" with a label 20 wide, the left arrow x is
    // 16 + 1 * 20 = 36.
    for (int i = 0; i < 5; ++i)
        want << expected[2 * i] + expected[2 * i + 1] * lw;
    QCOMPARE(got, want);
    // The value x sits midway between the arrows, using integer division. For "new" this is 11 +
    // (148 - 11) / 2 = 11 + 68 = 79.
    QCOMPARE(s.valueX, s.leftArrowX + (s.rightArrowX - s.leftArrowX) / 2);
    if (QTest::currentDataTag() == QLatin1String("new")) {
        QCOMPARE(s.valueX, 79);
        QVERIFY(saveLook(numEdit, QStringLiteral("numedit_new")));
    }
    if (QTest::currentDataTag() == QLatin1String("label right"))
        QVERIFY(saveLook(numEdit, QStringLiteral("numedit_label_right")));
}

void TestNumEdit::rows()
{
    HVGfxObject_NumEdit numEdit(nullptr, 1);
    const QAbstractItemModel *model = numEdit.tableModel;
    QCOMPARE(rowLabels(model),
             (QStringList{"Object Type", "ID Number", "X Coordinate", "Y Coordinate", "Z-Index", "Touch Reporting",
                          "Option Flags", "Min Value", "Max Value", "Start Value", "Width", "Height", "Label Text",
                          "Font Slot", "Font Size", "Corner Radius", "Fill Color", "Border Color", "Label Color",
                          "Value Color", "Button Color", "Disabled Fill", "Disabled Border", "Disabled Text",
                          "Disabled Button", "Opacity"}));
    // Row kinds run parallel to the labels above, one per row.
    QCOMPARE(rowKinds(model), (QList<int>{7, 0, 1, 1, 2, 9, 11, 8, 8, 8, 4, 4, 6, 3, 3, 3, 10, 10, 10, 10, 10, 10,
                                          10, 10, 10, 3}));
    QList<int> redraw;
    // Rows 6 ("Option Flags") through 24 ("Disabled Button") trigger a redraw. Type, ID, position,
    // Z-Index, touch reporting and the last row, Opacity, do not.
    for (int row = 6; row <= 24; ++row)
        redraw << row;
    QCOMPARE(redrawRows(numEdit.tableModel), redraw);
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("NumEdit"));
    QCOMPARE(model->index(RowOptions, 1).data(HVGfxObjectTable::MaxRole).toInt(), 63);
    QCOMPARE(model->index(RowMax, 1).data().toInt(), 100);
    QCOMPARE(model->index(RowWidth, 1).data().toInt(), 160);
    // A 50-character label is accepted but cut to 31 bytes rather than refused.
    QVERIFY(edit(numEdit, RowLabel, QString(50, QLatin1Char('n'))));
    QCOMPARE(int(numEdit.props.labelLength), 31);
    // The flags cell shows the names of the set options joined by commas.
    QVERIFY(edit(numEdit, RowOptions, GFX_NUMEDIT_IS_PERCENT | GFX_NUMEDIT_VALUE_REPORT));
    QCOMPARE(model->index(RowOptions, 1).data().toString(), QStringLiteral("Is Percent, Value Report"));
}

void TestNumEdit::touches_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("events");   // type (P, M, R) and x, space separated
    QTest::addColumn<QList<int>>("values");

    // Arrows at 11 and 148, 13 wide: presses at 6 .. 16 step down, at 143 .. 153 up.
    QTest::newRow("arrow spans") << 0 << 0 << 100 << 50 << "P6 P16 P143 P153 P148 P11"
                                 << QList<int>{49, 48, 49, 50, 51, 50};
    // Presses one pixel beyond each arrow span, and at x 79 between the arrows, leave the value at
    // 50.
    QTest::newRow("just outside") << 0 << 0 << 100 << 50 << "P5 P17 P142 P154 P79" << QList<int>{50, 50, 50, 50, 50};
    // Only presses step the value; moves and releases over either arrow change nothing.
    QTest::newRow("moves and releases") << 0 << 0 << 100 << 50 << "M11 R11 M148 R148" << QList<int>{50, 50, 50, 50};
    // Steps stop at max 2 and at min 0 instead of wrapping around.
    QTest::newRow("limits") << 0 << 0 << 2 << 1 << "P148 P148 P11 P11 P11" << QList<int>{2, 2, 1, 0, 0};
    // At the ends of the 16-bit range the value holds at -32768 and at 32767, without wrapping.
    QTest::newRow("widest limits") << 0 << -32768 << 32767 << -32767 << "P11 P11 P148" << QList<int>{-32768, -32768, -32767};
    QTest::newRow("top of the range") << 0 << -32768 << 32767 << 32766 << "P148 P148" << QList<int>{32767, 32767};
    // A start outside the limits is not clamped up front. Down from 20 gives 19, but up is clamped
    // to the maximum 10.
    QTest::newRow("start above the maximum") << 0 << 0 << 10 << 20 << "P11 P148 P148" << QList<int>{19, 10, 10};
    // Up from -5 gives -4, but down is clamped to the minimum 0.
    QTest::newRow("start below the minimum") << 0 << 0 << 10 << -5 << "P148 P11" << QList<int>{-4, 0};
    QTest::newRow("disabled") << int(GFX_NUMEDIT_DISABLED) << 0 << 100 << 50 << "P11 P148" << QList<int>{50, 50};
    // With min 10 above max 5, up from 7 gives the max 5 and down gives the min 10.
    QTest::newRow("limits crossed") << 0 << 10 << 5 << 7 << "P148 P11" << QList<int>{5, 10};
}

void TestNumEdit::touches()
{
    QFETCH(int, options);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, start);
    QFETCH(QString, events);
    QFETCH(QList<int>, values);

    HVGfxObject_NumEdit numEdit(nullptr, 1);
    QVERIFY(edit(numEdit, RowOptions, options));
    QVERIFY(edit(numEdit, RowMin, minimum));
    QVERIFY(edit(numEdit, RowMax, maximum));
    QVERIFY(edit(numEdit, RowStart, start));
    // Only the clone holds the start value. touchAll feeds it the parsed events through
    // gfxNumEdit_Touch and gives back one value after each event.
    auto clone = cloneOf(numEdit);
    QCOMPARE(int(clone->state.value), start);
    QCOMPARE(touchAll(gfxNumEdit_Touch, *clone, events, -300), values);
    // The design object's value stays 0 whatever is done to its clone.
    QCOMPARE(int(numEdit.state.value), 0);

    // A record without its parts ignores touches.
    GfxObjectRecord bare = clone->record;
    bare.typePart = nullptr;
    TouchEvent press{GFX_TOUCH_PRESS, 11, 0};
    // A copy of the record with typePart cleared still returns GFX_OK on a press.
    QCOMPARE(gfxNumEdit_Touch(&bare, &press), uint32_t(GFX_OK));
}

void TestNumEdit::valueText_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("plain") << 0 << 42 << QByteArray("42");
    QTest::newRow("percent") << int(GFX_NUMEDIT_IS_PERCENT) << 42 << QByteArray("42%");
    QTest::newRow("lowest, percent") << int(GFX_NUMEDIT_IS_PERCENT) << -32768 << QByteArray("-32768%");
}

void TestNumEdit::valueText()
{
    QFETCH(int, options);
    QFETCH(int, value);
    QFETCH(QByteArray, text);

    HVGfxObject_NumEdit numEdit(nullptr, 1);
    // Row 14 is "Font Size". Setting it to 12 matches the size the reference text is drawn with
    // below.
    QVERIFY(edit(numEdit, 14, 12));
    QVERIFY(edit(numEdit, RowOptions, options));
    // Lowering the minimum to -32768 puts the "lowest, percent" start inside the limits.
    QVERIFY(edit(numEdit, RowMin, -32768));
    QVERIFY(edit(numEdit, RowStart, value));
    auto clone = cloneOf(numEdit);

    // Between the arrows the buffer is the fill with the value text centred on x 79.
    const StyleBlock &s = numEdit.record.style;
    TestCanvas expected(160, 40, argb(s.fillA));
    // The reference is the fill colour with the value text in textB, centred at (79, 20), which is
    // the middle of the default 160 x 40 buffer.
    QCOMPARE(gfxttf_DrawText(0, text.constData(), uint16_t(text.size()), 0, 12,
                             GFXTTF_ALIGN_CENTER | GFXTTF_ALIGN_MIDDLE, s.textB, 79, 20, expected.surface()),
             uint32_t(GFX_OK));
    GfxObjectRecord want{};
    expected.attachTo(&want);
    // Compares x 18 to 141 and y 2 to 37, which keeps clear of both arrow spans. Only the clone's
    // fill and value text are compared against the reference.
    QCOMPARE(part(clone->record, 18, 2, 124, 36), part(want, 18, 2, 124, 36));
    // Only the percent rows save a picture.
    if (options)
        QVERIFY(saveLook(*clone, QStringLiteral("numedit_") + QTest::currentDataTag()));
}

void TestNumEdit::looks()
{
    HVGfxObject_NumEdit numEdit(nullptr, 1);
    const StyleBlock &s = numEdit.record.style;
    QVERIFY(edit(numEdit, RowLabel, QStringLiteral("Qty")));
    // Disabled: both arrows use controlC, the fill at (100, 3) uses fillC and the label uses
    // textC. No controlA, textA or textB pixel remains.
    QVERIFY(edit(numEdit, RowOptions, GFX_NUMEDIT_DISABLED));
    const GfxObjectRecord &r = numEdit.record;
    QCOMPARE(pixelAt(r, numEdit.state.leftArrowX, 20), argb(s.controlC));
    QCOMPARE(pixelAt(r, numEdit.state.rightArrowX, 20), argb(s.controlC));
    QCOMPARE(pixelAt(r, 100, 3), argb(s.fillC));
    QVERIFY(countOf(r, argb(s.textC)) > 20);
    QCOMPARE(countOf(r, argb(s.controlA)) + countOf(r, argb(s.textA)) + countOf(r, argb(s.textB)), 0);
    QVERIFY(saveLook(numEdit, QStringLiteral("numedit_disabled_label")));

    // This edit replaces the options, so the object is no longer disabled. With no background,
    // neither fill nor border is drawn, (100, 3) stays 0, and the arrows and label return to
    // controlA and textA.
    QVERIFY(edit(numEdit, RowOptions, GFX_NUMEDIT_NO_BACKGROUND));
    QCOMPARE(countOf(r, argb(s.fillA)) + countOf(r, argb(s.borderA)), 0);
    QCOMPARE(pixelAt(r, 100, 3), uint16_t(0));
    QCOMPARE(pixelAt(r, numEdit.state.rightArrowX, 20), argb(s.controlA));
    QVERIFY(countOf(r, argb(s.textA)) > 10);
    QVERIFY(saveLook(numEdit, QStringLiteral("numedit_no_background")));
}

void TestNumEdit::clones()
{
    HVGfxObject_NumEdit numEdit(nullptr, 77);
    // Row 2 is "X Coordinate" and row 4 is "Z-Index"; the clone carries both into record.x and the
    // item's zValue.
    QVERIFY(edit(numEdit, 2, -40));
    QVERIFY(edit(numEdit, 4, 3));
    QVERIFY(edit(numEdit, RowLabel, QStringLiteral("Qty")));
    QVERIFY(edit(numEdit, RowStart, 12));

    auto clone = cloneOf(numEdit);
    QVERIFY(!clone->parent());
    QCOMPARE(int(clone->record.id), 77);
    QCOMPARE(clone->record.x, -40);
    QCOMPARE(clone->item->zValue(), 3.0);
    // The clone's record points at its own props and state, not at the source's.
    QCOMPARE(clone->record.typePart, static_cast<void *>(&clone->props));
    QCOMPARE(clone->record.runtimeState, static_cast<void *>(&clone->state));
    QVERIFY(clone->record.buffer != numEdit.record.buffer);
    QCOMPARE(int(clone->state.value), 12);
    QCOMPARE(clone->state.leftArrowX, numEdit.state.leftArrowX);
    // The buffers differ because the clone draws the start value 12 while the source draws 0.
    QVERIFY(bytesOf(clone->record) != bytesOf(numEdit.record));
    QVERIFY(saveLook(*clone, QStringLiteral("numedit_clone_start_12")));

    // A press at the clone's right arrow steps only the clone, from 12 to 13.
    QCOMPARE(touch(gfxNumEdit_Touch, *clone, GFX_TOUCH_PRESS, clone->state.rightArrowX), uint32_t(GFX_OK));
    QCOMPARE(int(clone->state.value), 13);
    QCOMPARE(int(numEdit.state.value), 0);
    // Resizing the clone leaves the source's buffer height at 40.
    QVERIFY(edit(*clone, RowHeight, 100));
    QCOMPARE(numEdit.record.bufferHeight, 40u);
}

void TestNumEdit::copyRebuiltShowsItsSource()
{
    HVGfxObject_NumEdit source(nullptr, 1);
    QVERIFY(edit(source, RowOptions, GFX_NUMEDIT_LABEL_RIGHT | GFX_NUMEDIT_IS_PERCENT));
    QVERIFY(edit(source, RowWidth, 260));
    QVERIFY(edit(source, RowHeight, 50));
    QVERIFY(edit(source, RowLabel, QStringLiteral("Rate")));

    // The copy has a different id and receives only style and props, then rebuilds. Matching arrow
    // positions and identical record bytes show that, for this setup, layout and pixels follow
    // from those two alone.
    HVGfxObject_NumEdit copy(nullptr, 2);
    copy.record.style = source.record.style;
    copy.props = source.props;
    copy.rebuildBuffer();
    QCOMPARE(copy.state.rightArrowX, source.state.rightArrowX);
    QCOMPARE(bytesOf(copy.record), bytesOf(source.record));
}

QTEST_MAIN(TestNumEdit)
#include "tst_numedit.moc"
