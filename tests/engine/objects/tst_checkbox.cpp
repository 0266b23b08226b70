/*
 * Tests the checkbox layout, property table, touch handling, looks and cloning, using helper
 * functions from objecttests.h for edits, pixel reads, counts and clones. The design object always
 * stays empty whatever its start value, so touch and look tests act on clones, which take over the
 * start value. The layout numbers in the checkbox state (margin, box size, box centre, text x) are
 * checked directly and then through the pixels they produce. initTestCase must set up the font
 * engine and the checkbox type first.
 */
#include "gfxttf.h"
#include "hvgfxobject_checkbox.h"
#include "objecttests.h"

#include <QtTest>

namespace {

// These indices match the labels checked in rows().
enum Row { RowOptions = 6, RowStart = 7, RowWidth = 8, RowHeight = 9, RowText = 10, RowSlot = 11 };

// Pixels inside the frame but away from the box that are not the fill: the drawn label.
int labelInk(const HVGfxObject_Checkbox &box)
{
    // The scan skips the two-pixel frame and a band around the box one pixel wider than half its
    // size on each side. For the default box (centre 107, size 15) it excludes columns 99 to 115.
    const GfxObjectRecord &r = box.record;
    const int left = box.state.boxCentreX - box.state.boxSize / 2 - 1;
    const int right = box.state.boxCentreX + box.state.boxSize / 2 + 1;
    int ink = 0;
    for (int y = 2; y < int(r.bufferHeight) - 2; ++y)
        for (int x = 2; x < int(r.bufferWidth) - 2; ++x)
            if ((x < left || x > right) && pixelAt(r, x, y) != argb(r.style.fillA)
                && pixelAt(r, x, y) != argb(r.style.borderA) && pixelAt(r, x, y) != 0)
                ++ink;
    return ink;
}

} // namespace

class TestCheckbox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layout_data();
    void layout();
    void rows();
    void touches_data();
    void touches();
    void looks();
    void clones();
    void copyRebuiltShowsItsSource();
};

void TestCheckbox::initTestCase()
{
    QCOMPARE(gfxttf_Init(), uint32_t(GFX_OK));
    QCOMPARE(gfxCheckbox_Init(), uint32_t(GFX_OK));
}

void TestCheckbox::layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QList<int>>("expected");   // margin, box size, box centre x, text x
    QTest::addColumn<bool>("labelShown");

    const int right = GFX_CHECKBOX_LABEL_RIGHT;
    // The expected numbers fit centre = width - margin - size / 2 when the label is on the left
    // (107 = 120 - 6 - 7). With the label on the right they fit centre = margin + size / 2 and
    // text x = centre + size / 2 + margin (13 = 6 + 7, 26 = 13 + 7 + 6).
    QTest::newRow("new") << 120 << 30 << 0 << "Checkbox" << 0 << QList<int>{6, 15, 107, 6} << true;
    QTest::newRow("label right") << 120 << 30 << right << "Checkbox" << 0 << QList<int>{6, 15, 13, 26} << true;
    // With no label to draw, the box is centred, 60 = 120 / 2, and the text x is 0.
    QTest::newRow("empty text") << 120 << 30 << 0 << "" << 0 << QList<int>{6, 15, 60, 0} << false;
    QTest::newRow("empty font slot") << 120 << 30 << right << "Checkbox" << 7 << QList<int>{6, 15, 60, 0} << false;
    QTest::newRow("narrow, label left") << 19 << 30 << 0 << "C" << 0 << QList<int>{0, 15, 12, 0} << false;
    QTest::newRow("odd sizes") << 301 << 77 << right << "Hi" << 0 << QList<int>{15, 38, 34, 68} << true;
    QTest::newRow("smallest") << 1 << 1 << 0 << "x" << 0 << QList<int>{0, 0, 1, 0} << false;
}

void TestCheckbox::layout()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, options);
    QFETCH(QString, text);
    QFETCH(int, slot);
    QFETCH(QList<int>, expected);
    QFETCH(bool, labelShown);

    HVGfxObject_Checkbox box(nullptr, 1);
    QVERIFY(edit(box, RowOptions, options | GFX_CHECKBOX_STATE_TICK));
    QVERIFY(edit(box, RowSlot, slot));
    QVERIFY(edit(box, RowText, text));
    QVERIFY(edit(box, RowWidth, width));
    QVERIFY(edit(box, RowHeight, height));
    QCOMPARE(box.record.bufferWidth, uint32_t(width));
    QCOMPARE(box.record.bufferHeight, uint32_t(height));
    const QList<int> got{box.state.margin, box.state.boxSize, box.state.boxCentreX, box.state.textX};
    QCOMPARE(got, expected);
    // labelInk scans rows 2 to height - 3, so at a height of 4 or less there is nothing to scan.
    if (height > 4)
        QCOMPARE(labelInk(box) > 0, labelShown);
    // The empty box sits where the layout puts it, its inside in the fill colour.
    if (height > 20)
        QCOMPARE(pixelAt(box.record, box.state.boxCentreX, height / 2), argb(box.record.style.fillA));
    if (QTest::currentDataTag() == QLatin1String("new"))
        QVERIFY(saveLook(box, QStringLiteral("checkbox_new")));
    if (QTest::currentDataTag() == QLatin1String("label right"))
        QVERIFY(saveLook(box, QStringLiteral("checkbox_label_right")));
}

void TestCheckbox::rows()
{
    HVGfxObject_Checkbox box(nullptr, 4);
    const QAbstractItemModel *model = box.tableModel;
    QCOMPARE(rowLabels(model),
             (QStringList{"Object Type", "ID Number", "X Coordinate", "Y Coordinate", "Z-Index", "Touch Reporting",
                          "Option Flags", "Start Value", "Width", "Height", "Text", "Font Slot", "Font Size",
                          "Corner Radius", "Normal Fill", "Normal Border", "Normal Text", "Tick Color",
                          "Cross Color", "Disabled Fill", "Disabled Border", "Disabled Text", "Disabled Tick",
                          "Opacity"}));
    QCOMPARE(rowKinds(model),
             (QList<int>{7, 0, 1, 1, 2, 9, 11, 9, 4, 4, 6, 3, 3, 3, 10, 10, 10, 10, 10, 10, 10, 10, 10, 3}));
    // Rows 6 to 22, Option Flags through Disabled Tick, are expected to be the rows that redraw.
    // The identity rows and Opacity are not among them.
    QList<int> redraw;
    for (int row = 6; row <= 22; ++row)
        redraw << row;
    QCOMPARE(redrawRows(box.tableModel), redraw);
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Checkbox"));
    QCOMPARE(model->index(RowOptions, 1).data().toString(), QStringLiteral("State Tick"));
    QCOMPARE(model->index(RowStart, 1).data().toString(), QStringLiteral("None"));
    QCOMPARE(model->index(RowText, 1).data().toString(), QStringLiteral("Checkbox"));
    QCOMPARE(model->index(RowOptions, 1).data(HVGfxObjectTable::MaxRole).toInt(), 127);
    QVERIFY(!edit(box, RowWidth, 481));
    QVERIFY(!edit(box, RowHeight, 129));
    // 40 characters are cut to 31 with a zero at index 31, so the text buffer holds 32 bytes.
    QVERIFY(edit(box, RowText, QString(40, QLatin1Char('x'))));
    QCOMPARE(int(box.props.textLength), 31);
    QCOMPARE(box.props.text[31], '\0');
    QVERIFY(edit(box, RowStart, 2));
    QCOMPARE(model->index(RowStart, 1).data().toString(), QStringLiteral("Cross"));
    // The design object stays empty whatever its start value.
    QCOMPARE(int(box.state.value), 0);
}

void TestCheckbox::touches_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("events");   // type (P, M, R) and x, space separated
    QTest::addColumn<QString>("values");   // value after each event

    const int tick = GFX_CHECKBOX_STATE_TICK, cross = GFX_CHECKBOX_STATE_CROSS, disabled = GFX_CHECKBOX_DISABLED,
              report = GFX_CHECKBOX_STATE_REPORT;
    // The default box spans 100 .. 114 around its centre at 107; both ends are outside.
    QTest::newRow("tick and cross") << (tick | cross) << 0 << "R107 R101 R113 R107" << "1201";
    QTest::newRow("tick only") << tick << 0 << "R107 R107 R107" << "101";
    QTest::newRow("cross only") << cross << 0 << "R107 R107 R107" << "202";
    QTest::newRow("neither") << 0 << 0 << "R107 R107" << "00";
    QTest::newRow("edges and beyond") << (tick | cross) << 0 << "R100 R114 R99 R115 R0 R119" << "000000";
    QTest::newRow("press and move") << (tick | cross) << 0 << "P107 M107 P101 M113" << "0000";
    // Starting ticked with only cross enabled: 1 goes to 2, then 2 goes back to 0.
    QTest::newRow("start ticked, tick off") << cross << 1 << "R107 R107" << "20";
    QTest::newRow("start ticked, neither") << 0 << 1 << "R107" << "0";
    QTest::newRow("start crossed") << (tick | cross) << 2 << "R107 R107" << "01";
    QTest::newRow("disabled") << (tick | cross | disabled) << 1 << "R107 R107" << "11";
    QTest::newRow("report") << (tick | report) << 0 << "R107 R107" << "10";
}

void TestCheckbox::touches()
{
    QFETCH(int, options);
    QFETCH(int, start);
    QFETCH(QString, events);
    QFETCH(QString, values);

    HVGfxObject_Checkbox box(nullptr, 1);
    QVERIFY(edit(box, RowOptions, options));
    QVERIFY(edit(box, RowStart, start));
    // Touches act on a clone, because only a clone takes over the start value.
    auto clone = cloneOf(box);
    QCOMPARE(int(clone->state.value), start);
    const StyleBlock &s = box.record.style;
    QList<int> want;
    for (QChar value : values)
        want << value.digitValue();
    QCOMPARE(touchAll(gfxCheckbox_Touch, *clone, events, 200), want);
    // The look follows the value at once; the design object never changes.
    const bool disabled = options & GFX_CHECKBOX_DISABLED;
    const int value = clone->state.value;
    // The mark colour is controlC when disabled, controlA for a tick (1) and controlB for a cross
    // (2).
    const uint16_t mark = disabled ? s.controlC : value == 1 ? s.controlA : s.controlB;
    if (value)
        QVERIFY(countOf(clone->record, argb(mark)) > 10);
    else
        QCOMPARE(countOf(clone->record, argb(s.controlA)) + countOf(clone->record, argb(s.controlB)), 0);
    QCOMPARE(int(box.state.value), 0);
    if (QTest::currentDataTag() == QLatin1String("tick only"))
        QVERIFY(saveLook(*clone, QStringLiteral("checkbox_ticked")));
    if (QTest::currentDataTag() == QLatin1String("cross only"))
        QVERIFY(saveLook(*clone, QStringLiteral("checkbox_crossed")));
}

void TestCheckbox::looks()
{
    HVGfxObject_Checkbox box(nullptr, 1);
    const StyleBlock &s = box.record.style;
    QVERIFY(edit(box, RowStart, 1));
    QVERIFY(edit(box, RowOptions, GFX_CHECKBOX_DISABLED | GFX_CHECKBOX_STATE_TICK));
    auto disabled = cloneOf(box);
    const GfxObjectRecord &r = disabled->record;
    // The disabled clone uses the C fill at (3, 15) and the C border on the top edge at (60, 0).
    // None of the normal colours appear.
    QCOMPARE(pixelAt(r, 3, 15), argb(s.fillC));
    QCOMPARE(pixelAt(r, 60, 0), argb(s.borderC));
    QVERIFY(countOf(r, argb(s.controlC)) > 10);
    QCOMPARE(countOf(r, argb(s.fillA)) + countOf(r, argb(s.controlA)) + countOf(r, argb(s.textA)), 0);
    QVERIFY(saveLook(*disabled, QStringLiteral("checkbox_disabled_ticked")));

    // Without background only the label and the box are drawn; the box's inside stays clear.
    QVERIFY(edit(box, RowOptions, GFX_CHECKBOX_NO_BACKGROUND | GFX_CHECKBOX_STATE_TICK));
    QCOMPARE(pixelAt(box.record, 0, 15), uint16_t(0));
    QCOMPARE(pixelAt(box.record, 60, 0), uint16_t(0));
    QCOMPARE(countOf(box.record, argb(s.fillA)), 0);
    QVERIFY(countOf(box.record, argb(s.textA)) > 20);
    QVERIFY(saveLook(box, QStringLiteral("checkbox_no_background")));
    auto ticked = cloneOf(box);
    // The design object is empty, so the box centre at (107, 15) has zero alpha in the image the
    // item shows.
    QCOMPARE(qAlpha(HVGraphicsItem::bufferImage(&box.record).pixel(107, 15)), 0);
    QVERIFY(countOf(ticked->record, argb(s.controlA)) > 10);
    QVERIFY(saveLook(*ticked, QStringLiteral("checkbox_no_background_ticked")));
}

void TestCheckbox::clones()
{
    HVGfxObject_Checkbox box(nullptr, 12);
    QVERIFY(edit(box, 2, 100));
    QVERIFY(edit(box, 4, 7));
    QVERIFY(edit(box, RowOptions, GFX_CHECKBOX_LABEL_RIGHT | GFX_CHECKBOX_STATE_CROSS));
    QVERIFY(edit(box, RowWidth, 150));
    QVERIFY(edit(box, RowStart, 2));

    auto clone = cloneOf(box);
    QVERIFY(!clone->parent());
    QCOMPARE(int(clone->record.id), 12);
    QCOMPARE(clone->record.x, 100);
    QCOMPARE(clone->item->zValue(), 7.0);
    QCOMPARE(clone->record.typePart, static_cast<void *>(&clone->props));
    QCOMPARE(clone->record.runtimeState, static_cast<void *>(&clone->state));
    QVERIFY(clone->record.buffer != box.record.buffer);
    QCOMPARE(clone->record.bufferWidth, 150u);
    QCOMPARE(int(clone->state.value), 2);
    QCOMPARE(clone->state.boxCentreX, box.state.boxCentreX);
    QCOMPARE(clone->state.textX, box.state.textX);
    QVERIFY(countOf(clone->record, argb(box.record.style.controlB)) > 10);
    QVERIFY(saveLook(*clone, QStringLiteral("checkbox_clone_start_cross")));

    // The clone draws with the layout it was given: one moved by hand stays moved.
    clone->state.boxCentreX = 40;
    // The touch at x 40 hits the moved box. With only cross enabled, the start value 2 steps back
    // to 0, and the box is redrawn in the fill colour at 40.
    QCOMPARE(touch(gfxCheckbox_Touch, *clone, GFX_TOUCH_RELEASE, 40), uint32_t(GFX_OK));
    QCOMPARE(int(clone->state.value), 0);
    QCOMPARE(pixelAt(clone->record, 40, 15), argb(box.record.style.fillA));

    // Edits of the clone stay with the clone.
    QVERIFY(edit(*clone, RowWidth, 60));
    // The source keeps its own width and box position after the clone's edit.
    QCOMPARE(box.record.bufferWidth, 150u);
    QCOMPARE(box.state.boxCentreX, 7 + 7);
}

void TestCheckbox::copyRebuiltShowsItsSource()
{
    HVGfxObject_Checkbox source(nullptr, 1);
    QVERIFY(edit(source, RowOptions, GFX_CHECKBOX_LABEL_RIGHT));
    QVERIFY(edit(source, RowWidth, 220));
    QVERIFY(edit(source, RowHeight, 50));
    QVERIFY(edit(source, RowText, QStringLiteral("Copy me")));
    QVERIFY(edit(source, 14, 0x07E0));

    // Copied as a new design object: style and type part taken over, then rebuilt.
    HVGfxObject_Checkbox copy(nullptr, 2);
    // Only the style and the type part are copied. rebuildBuffer then has to work out the buffer
    // size and the layout from them, so the 220 * 50 * 2 bytes match the source.
    copy.record.style = source.record.style;
    copy.props = source.props;
    copy.rebuildBuffer();
    QCOMPARE(copy.record.bufferWidth, 220u);
    QCOMPARE(copy.state.boxCentreX, source.state.boxCentreX);
    QCOMPARE(QByteArray(static_cast<const char *>(copy.record.buffer), 220 * 50 * 2),
             QByteArray(static_cast<const char *>(source.record.buffer), 220 * 50 * 2));
}

QTEST_MAIN(TestCheckbox)
#include "tst_checkbox.moc"
