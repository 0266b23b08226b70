/*
 * Tests for the slider object, run against the slider and TrueType modules, which initTestCase
 * starts once before any test. They check the layout the slider computes in its state (track ends,
 * value and label positions), its table rows and limits, the knob position and the value a touch
 * gives, the disabled and no-background looks, and cloning. The knob and touch tests run on
 * clones, because only a clone takes the start value and answers touches; the source keeps value
 * 0.
 */
#include "gfxttf.h"
#include "hvgfxobject_slider.h"
#include "objecttests.h"

#include <QtTest>

namespace {

// Table rows used here; the full row order is checked in rows(), and rows 3, 4 and 14 are Y, Z and
// font size.
enum Row {
    RowOptions = 6, RowMin = 7, RowMax = 8, RowStart = 9, RowWidth = 10, RowHeight = 11, RowLabel = 12,
    RowSlot = 13
};

} // namespace

class TestSlider : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layout_data();
    void layout();
    void rows();
    void knob_data();
    void knob();
    void touches_data();
    void touches();
    void looks();
    void noRoomForTheTrack();
    void clones();
    void copyRebuiltShowsItsSource();
};

void TestSlider::initTestCase()
{
    QCOMPARE(gfxttf_Init(), uint32_t(GFX_OK));
    QCOMPARE(gfxSlider_Init(), uint32_t(GFX_OK));
}

void TestSlider::layout_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    // The value field is measured as the width of this string in the slider's font.
    QTest::addColumn<QString>("eights");   // the value field's measure
    // x0, x1 and value x, each as a number plus a multiple of the value field's width; then the
    // label's share of x0 (a multiple of label width + gap).
    QTest::addColumn<QList<int>>("expected");

    const int left = GFX_SLIDER_VALUE_LEFT, right = GFX_SLIDER_VALUE_RIGHT;
    // The default 200-pixel slider: the track runs from 13 to 187 and the value x is 7.
    QTest::newRow("new") << 0 << "" << 0 << 0 << 100 << "" << QList<int>{13, 0, 187, 0, 7, 0, 0};
    QTest::newRow("label") << 0 << "Vol" << 0 << 0 << 100 << "" << QList<int>{13, 0, 187, 0, 7, 0, 1};
    // A label as wide as the track takes no share of x0, and neither does a label in font slot 9.
    QTest::newRow("label as wide as the track") << 0 << "WWWWWWWWWWWWWWW" << 0 << 0 << 100 << ""
                                                << QList<int>{13, 0, 187, 0, 7, 0, 0};
    QTest::newRow("label in an empty slot") << 0 << "Vol" << 9 << 0 << 100 << "" << QList<int>{13, 0, 187, 0, 7, 0, 0};
    // With the value on the left, x0 moves right by 7 plus the value width: x0 = 20 + vw, and the
    // value itself starts at 13 + vw.
    QTest::newRow("value left, -50 .. 100") << left << "" << 0 << -50 << 100 << "888"
                                            << QList<int>{20, 1, 187, 0, 13, 1, 0};
    // With the value on the right, x1 moves left by 7 plus the value width: x1 = 180 - vw, and the
    // value sits at 193.
    QTest::newRow("value right, 0 .. 32767") << right << "" << 0 << 0 << 32767 << ""
                                             << QList<int>{13, 0, 180, -1, 193, 0, 0};
    QTest::newRow("both values, -32768 .. 5") << (left | right) << "" << 0 << -32768 << 5 << "88"
                                              << QList<int>{20, 1, 180, -1, 193, 0, 0};
    QTest::newRow("value right, -9999 .. 10000") << right << "" << 0 << -9999 << 10000 << "88888"
                                                 << QList<int>{13, 0, 180, -1, 193, 0, 0};
    QTest::newRow("value left, -10000 .. 0") << left << "" << 0 << -10000 << 0 << "888888"
                                             << QList<int>{20, 1, 187, 0, 13, 1, 0};
    QTest::newRow("value left, -32767 .. 9") << left << "" << 0 << -32767 << 9 << "8"
                                             << QList<int>{20, 1, 187, 0, 13, 1, 0};
}

void TestSlider::layout()
{
    QFETCH(int, options);
    QFETCH(QString, label);
    QFETCH(int, slot);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QString, eights);
    QFETCH(QList<int>, expected);

    // Slot, limits and label are set before the options, and each accepted edit redraws, so the
    // layout read below is the one for all five fields.
    HVGfxObject_Slider slider(nullptr, 1);
    QVERIFY(edit(slider, RowSlot, slot));
    QVERIFY(edit(slider, RowMin, minimum));
    QVERIFY(edit(slider, RowMax, maximum));
    QVERIFY(edit(slider, RowLabel, label));
    QVERIFY(edit(slider, RowOptions, options));
    const int vw = measured(eights.toLatin1());
    // The label's share is its measured width plus the 7-pixel gap, counted only in rows that
    // expect it.
    const int lw = expected[6] ? measured(label.toLatin1()) + 7 : 0;
    const SliderState &s = slider.state;
    QCOMPARE(s.gap, 7);
    QCOMPARE(s.trackThickness, 5);
    QCOMPARE(s.labelX, 7);
    // For "label" with width L, x0 = 13 + 0 * vw + (L + 7).
    QCOMPARE(s.trackStart, expected[0] + expected[1] * vw + lw);
    QCOMPARE(s.trackEnd, expected[2] + expected[3] * vw);
    QCOMPARE(s.valueX, expected[4] + expected[5] * vw + (options & GFX_SLIDER_VALUE_LEFT ? lw : 0));
    QCOMPARE(s.trackLength, s.trackEnd - s.trackStart);
    // The track is drawn where the layout puts it (the knob covers one of its ends).
    const uint16_t bar = argb(slider.record.style.controlB);
    // The knob covers one end of the track, so the bar colour is checked 3 pixels inside either
    // end.
    QVERIFY(pixelAt(slider.record, s.trackStart + 3, 21) == bar || pixelAt(slider.record, s.trackEnd - 3, 21) == bar);
    if (QTest::currentDataTag() == QLatin1String("new")) {
        // The track is drawn at (13, 18) over 174 x 5 (five rows from 19 by the primitive's
        // rule) and the knob in the box at (7, 14) over 13 x 13.
        QCOMPARE(pixelAt(slider.record, 100, 19), bar);
        QCOMPARE(pixelAt(slider.record, 100, 23), bar);
        QCOMPARE(pixelAt(slider.record, 100, 18), argb(slider.record.style.fillA));
        QCOMPARE(pixelAt(slider.record, 100, 24), argb(slider.record.style.fillA));
        QCOMPARE(pixelAt(slider.record, 13, 20), argb(slider.record.style.controlA));
        QCOMPARE(pixelAt(slider.record, 13, 12), argb(slider.record.style.fillA));
        QVERIFY(saveLook(slider, QStringLiteral("slider_new")));
    }
    if (QTest::currentDataTag() == QLatin1String("both values, -32768 .. 5"))
        QVERIFY(saveLook(slider, QStringLiteral("slider_both_values")));
}

void TestSlider::rows()
{
    HVGfxObject_Slider slider(nullptr, 1);
    const QAbstractItemModel *model = slider.tableModel;
    QCOMPARE(rowLabels(model),
             (QStringList{"Object Type", "ID Number", "X Coordinate", "Y Coordinate", "Z-Index", "Touch Reporting",
                          "Option Flags", "Min Value", "Max Value", "Start Value", "Width", "Height", "Label Text",
                          "Font Slot", "Font Size", "Corner Radius", "Fill Color", "Border Color", "Label Color",
                          "Value Color", "Bar Color", "Cursor Color", "Disabled Fill", "Disabled Border",
                          "Disabled Text", "Disabled Bar", "Opacity"}));
    // Kind numbers row by row; the same kind numbers label the sketch's rows.
    QCOMPARE(rowKinds(model), (QList<int>{7, 0, 1, 1, 2, 9, 11, 8, 8, 8, 4, 4, 6, 3, 3, 3, 10, 10, 10, 10, 10, 10,
                                          10, 10, 10, 10, 3}));
    QList<int> redraw;
    // Rows 6 to 25 (options to disabled bar) redraw; the first six rows and opacity do not.
    for (int row = 6; row <= 25; ++row)
        redraw << row;
    QCOMPARE(redrawRows(slider.tableModel), redraw);
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Slider"));
    QCOMPARE(model->index(RowMax, 1).data().toInt(), 100);
    QCOMPARE(model->index(RowWidth, 1).data().toInt(), 200);
    QVERIFY(edit(slider, RowMin, -32768));
    QCOMPARE(slider.props.minValue, int16_t(-32768));
    // The limits are 16-bit signed: -32768 is taken, -32769 and 32768 are refused.
    QVERIFY(!edit(slider, RowMin, -32769));
    QVERIFY(!edit(slider, RowMax, 32768));
    QVERIFY(edit(slider, RowLabel, QString(200, QLatin1Char('l'))));
    // A 200-character label is cut to 127.
    QCOMPARE(int(slider.props.labelLength), 127);
    // Limits and start value are not related to one another.
    QVERIFY(edit(slider, RowMax, -40000 / 2));
    QVERIFY(edit(slider, RowStart, 30000));
}

void TestSlider::knob_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("start");
    // The centre is x0 plus (start - min) * 174 / (max - min), truncated and clamped to the track.
    QTest::addColumn<int>("position");   // knob centre on the default track (x0 13, length 174)

    QTest::newRow("at the start") << 0 << 100 << 0 << 13;
    QTest::newRow("middle") << 0 << 100 << 50 << 13 + 87;
    // 33 * 174 / 100 = 57.42, truncated to 57.
    QTest::newRow("truncated") << 0 << 100 << 33 << 13 + 57;
    QTest::newRow("at the end") << 0 << 100 << 100 << 187;
    QTest::newRow("above the maximum") << 0 << 100 << 150 << 187;
    // A start below the minimum is clamped to x0, and one above the maximum to x1.
    QTest::newRow("below the minimum") << -50 << 100 << -32768 << 13;
    QTest::newRow("widest span") << -32768 << 32767 << 32767 << 187;
    // With equal limits the knob stays at x0 whatever the start value.
    QTest::newRow("equal limits") << 40 << 40 << 40 << 13;
    QTest::newRow("equal limits, value above") << 40 << 40 << 90 << 13;
    // Reversed limits still divide: (25 - 100) * 174 / (0 - 100) = 130.5, truncated to 130.
    QTest::newRow("limits reversed") << 100 << 0 << 25 << 13 + 130;
}

void TestSlider::knob()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, start);
    QFETCH(int, position);

    HVGfxObject_Slider slider(nullptr, 1);
    QVERIFY(edit(slider, RowMin, minimum));
    QVERIFY(edit(slider, RowMax, maximum));
    QVERIFY(edit(slider, RowStart, start));
    auto clone = cloneOf(slider);
    // Only the clone takes the start value; the source stays at 0, as clones() checks.
    QCOMPARE(int(clone->state.value), start);
    const uint16_t knob = argb(slider.record.style.controlA);
    QCOMPARE(pixelAt(clone->record, position, 20), knob);
    // The knob spans at most 7 pixels left of its centre and fewer than 10 right of it.
    QCOMPARE(pixelAt(clone->record, position - 8, 20) == knob, false);
    QCOMPARE(pixelAt(clone->record, position + 10, 20) == knob, false);
}

void TestSlider::touches_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("events");   // type (P, M, R) and x, space separated
    QTest::addColumn<QList<int>>("values");

    // The default track runs from x 13 to x 187 (length 174); the clone starts at 7.
    QTest::newRow("ends and middle") << 0 << 0 << 100 << "P13 M187 M100" << QList<int>{0, 100, 50};
    // x 14 gives -50 + 1 * 150 / 174 = -49.14, rounded to -49; x 100 gives -50 + 87 * 150 / 174 =
    // 25.
    QTest::newRow("negative range") << 0 << -50 << 100 << "P14 M100 P187" << QList<int>{-49, 25, 100};
    // x 100 lands halfway: 0.5 rounds up to 1, while -0.5 in the next row rounds down to -1.
    QTest::newRow("half rounds up") << 0 << 0 << 1 << "P100" << QList<int>{1};
    QTest::newRow("negative half rounds down") << 0 << -1 << 0 << "P100" << QList<int>{-1};
    // A touch outside x 13 to 187 leaves the start value 7, and so does every release.
    QTest::newRow("off the track") << 0 << 0 << 100 << "P12 M188 P-5 M300" << QList<int>{7, 7, 7, 7};
    QTest::newRow("release anywhere") << 0 << 0 << 100 << "R13 R100 R187" << QList<int>{7, 7, 7};
    QTest::newRow("disabled") << int(GFX_SLIDER_DISABLED) << 0 << 100 << "P13 M187" << QList<int>{7, 7};
    QTest::newRow("equal limits") << 0 << 5 << 5 << "P13 P100 P187" << QList<int>{5, 5, 5};
    // x 100 gives -32768 + 87 * 65535 / 174 = -0.5, which rounds down to -1.
    QTest::newRow("widest span") << int(GFX_SLIDER_POS_REPORT) << -32768 << 32767 << "P13 P187 P100"
                                 << QList<int>{-32768, 32767, -1};
}

void TestSlider::touches()
{
    QFETCH(int, options);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QString, events);
    QFETCH(QList<int>, values);

    HVGfxObject_Slider slider(nullptr, 1);
    QVERIFY(edit(slider, RowOptions, options));
    QVERIFY(edit(slider, RowMin, minimum));
    QVERIFY(edit(slider, RowMax, maximum));
    QVERIFY(edit(slider, RowStart, 7));
    auto clone = cloneOf(slider);
    QCOMPARE(touchAll(gfxSlider_Touch, *clone, events, 500), values);
    // Touches on the clone never reach the source, which also never takes the start value.
    QCOMPARE(int(slider.state.value), 0);
}

void TestSlider::looks()
{
    HVGfxObject_Slider slider(nullptr, 1);
    const StyleBlock &s = slider.record.style;
    QVERIFY(edit(slider, RowLabel, QStringLiteral("Vol")));
    QVERIFY(edit(slider, RowOptions, GFX_SLIDER_VALUE_RIGHT | GFX_SLIDER_DISABLED));
    QVERIFY(edit(slider, RowStart, 42));
    auto clone = cloneOf(slider);
    const GfxObjectRecord &r = clone->record;
    // Disabled, the bar is drawn in controlC, the fill in fillC and text in textC, and no pixel of
    // the enabled knob, bar or fill colours remains.
    QCOMPARE(pixelAt(r, clone->state.trackEnd - 3, 21), argb(s.controlC));
    QCOMPARE(countOf(r, argb(s.controlA)) + countOf(r, argb(s.controlB)) + countOf(r, argb(s.fillA)), 0);
    QCOMPARE(pixelAt(r, 100, 3), argb(s.fillC));
    QVERIFY(countOf(r, argb(s.textC)) > 10);
    QVERIFY(saveLook(*clone, QStringLiteral("slider_disabled_label_value")));

    QVERIFY(edit(slider, RowOptions, GFX_SLIDER_NO_BACKGROUND | GFX_SLIDER_VALUE_LEFT));
    // With no background, neither fill nor border is drawn, and the corner pixel stays 0.
    QCOMPARE(countOf(slider.record, argb(s.fillA)) + countOf(slider.record, argb(s.borderA)), 0);
    QCOMPARE(pixelAt(slider.record, 3, 3), uint16_t(0));
    // With the label and a value on the left, both text colours appear: textA in over 10 pixels
    // and textB in over 5.
    QVERIFY(countOf(slider.record, argb(s.textA)) > 10);
    QVERIFY(countOf(slider.record, argb(s.textB)) > 5);
    QVERIFY(saveLook(slider, QStringLiteral("slider_no_background")));
}

void TestSlider::noRoomForTheTrack()
{
    HVGfxObject_Slider slider(nullptr, 1);
    QVERIFY(edit(slider, RowMax, 10000));
    QVERIFY(edit(slider, RowOptions, GFX_SLIDER_VALUE_LEFT | GFX_SLIDER_VALUE_RIGHT));
    QVERIFY(slider.state.trackEnd > slider.state.trackStart);
    const QByteArray shown = bytesOf(slider.record);

    // Same size: the refused render leaves the buffer as it was.
    QVERIFY(edit(slider, 14, 200));
    QVERIFY(slider.state.trackEnd <= slider.state.trackStart);
    // Rendering refuses the layout with GFX_ERR_GFX_SIZE instead of drawing a collapsed track.
    QCOMPARE(gfxSlider_Render(&slider.record, 0), uint32_t(GFX_ERR_GFX_SIZE));
    QCOMPARE(bytesOf(slider.record), shown);

    // A new size: the fresh buffer shows nothing rather than what the memory held.
    QVERIFY(edit(slider, RowWidth, 30));
    // At width 30 the new buffer holds 30 * 40 pixels of 2 bytes, all zero, because the render was
    // refused.
    QCOMPARE(bytesOf(slider.record), QByteArray(30 * 40 * 2, '\0'));
    // A press is answered with GFX_OK but still draws nothing while the layout has no track.
    QCOMPARE(touch(gfxSlider_Touch, slider, GFX_TOUCH_PRESS, 15), uint32_t(GFX_OK));
    QCOMPARE(bytesOf(slider.record), QByteArray(30 * 40 * 2, '\0'));
}

void TestSlider::clones()
{
    HVGfxObject_Slider slider(nullptr, 30);
    QVERIFY(edit(slider, 3, -20));
    QVERIFY(edit(slider, 4, 9));
    QVERIFY(edit(slider, RowLabel, QStringLiteral("Gain")));
    QVERIFY(edit(slider, RowStart, 75));
    // The start value changes only the stored props; the source's state stays at 0.
    QCOMPARE(int(slider.state.value), 0);

    auto clone = cloneOf(slider);
    QVERIFY(!clone->parent());
    QCOMPARE(int(clone->record.id), 30);
    QCOMPARE(clone->record.y, -20);
    QCOMPARE(clone->item->zValue(), 9.0);
    QCOMPARE(clone->record.typePart, static_cast<void *>(&clone->props));
    // The clone's record points at its own props and state, not at the source's.
    QCOMPARE(clone->record.runtimeState, static_cast<void *>(&clone->state));
    QVERIFY(clone->record.buffer != slider.record.buffer);
    QCOMPARE(int(clone->state.value), 75);
    QCOMPARE(clone->state.trackStart, slider.state.trackStart);
    QCOMPARE(clone->state.trackEnd, slider.state.trackEnd);
    QVERIFY(saveLook(*clone, QStringLiteral("slider_clone_start_75")));

    // Touches move the clone only.
    QCOMPARE(touch(gfxSlider_Touch, *clone, GFX_TOUCH_PRESS, clone->state.trackStart), uint32_t(GFX_OK));
    QCOMPARE(int(clone->state.value), 0);
    QVERIFY(edit(*clone, RowWidth, 300));
    // Resizing the clone leaves the source at its 200-pixel width.
    QCOMPARE(slider.record.bufferWidth, 200u);
}

void TestSlider::copyRebuiltShowsItsSource()
{
    HVGfxObject_Slider source(nullptr, 1);
    QVERIFY(edit(source, RowOptions, GFX_SLIDER_VALUE_LEFT));
    QVERIFY(edit(source, RowWidth, 320));
    QVERIFY(edit(source, RowHeight, 60));
    QVERIFY(edit(source, RowMin, -500));
    QVERIFY(edit(source, RowLabel, QStringLiteral("Level")));

    HVGfxObject_Slider copy(nullptr, 2);
    // With the style and props of the source copied, a rebuild gives the same layout and the same
    // bytes, though the ID differs.
    copy.record.style = source.record.style;
    copy.props = source.props;
    copy.rebuildBuffer();
    QCOMPARE(copy.state.trackStart, source.state.trackStart);
    QCOMPARE(copy.state.valueX, source.state.valueX);
    QCOMPARE(bytesOf(copy.record), bytesOf(source.record));
}

QTEST_MAIN(TestSlider)
#include "tst_slider.moc"
