/*
 * Tests the button object through its property table and its ARGB1555 pixel buffer. Each test
 * builds an HVGfxObject_Button, changes it only by writing to the table model, and then reads
 * pixels from record.buffer to check the drawn look. Touch events go straight to gfxButton_Touch
 * on the object's record. The clone tests check that a copy gets its own buffer, props and state,
 * and that it starts in the state given by its options. initTestCase must set up the font engine
 * and the button type before any button is built.
 */
#include "gfxttf.h"
#include "hvgfxobject_button.h"
#include "hvgfxobjecttable_button.h"
#include "hvgraphicsitem.h"
#include "testcanvas.h"

#include <QtTest>

namespace {

// Style colours are stored as RGB565 while the buffer holds ARGB1555, so every expected colour
// goes through this conversion before it is compared with a pixel.
uint16_t argb(uint16_t rgb565) { return gfxRgb565ToArgb1555(rgb565); }

// Row-major lookup, y * width + x, with no bounds check. For example, (40, 20) on the default
// 80-wide buffer reads element 1640.
uint16_t pixelOf(const HVGfxObject_Button &button, int x, int y)
{
    return static_cast<const uint16_t *>(button.record.buffer)[y * int(button.record.bufferWidth) + x];
}

// The surface holds the button's own buffer pointer and size, so saving it writes exactly what the
// button drew.
GfxSurface surfaceOf(HVGfxObject_Button &button)
{
    return GfxSurface{static_cast<uint16_t *>(button.record.buffer), button.record.bufferWidth,
                      button.record.bufferHeight};
}

// QVERIFY inside this void helper only returns from the helper. The failure is still recorded, but
// the calling test goes on running.
void save(HVGfxObject_Button &button, const QString &name)
{
    const GfxSurface surface = surfaceOf(button);
    QVERIFY(!saveSurface(surface, QStringLiteral("button_") + name, 4).isEmpty());
}

// Writes column 1, the value column, with EditRole. The result is setData's own, so a rejected
// value such as a width of 481 returns false.
bool edit(HVGfxObject_Button &button, int row, const QVariant &value)
{
    return button.tableModel->setData(button.tableModel->index(row, 1), value, Qt::EditRole);
}

int countOf(const HVGfxObject_Button &button, uint16_t value)
{
    int n = 0;
    for (uint32_t y = 0; y < button.record.bufferHeight; ++y)
        for (uint32_t x = 0; x < button.record.bufferWidth; ++x)
            n += pixelOf(button, int(x), int(y)) == value;
    return n;
}

// 'P' sends a press, 'R' a release, and any other letter a move. Every event lands at (5, 5),
// which lies inside even the smallest default-sized button.
void touch(HVGfxObject_Button &button, QChar event)
{
    TouchEvent e{event == QLatin1Char('P') ? GFX_TOUCH_PRESS
                 : event == QLatin1Char('R') ? GFX_TOUCH_RELEASE : GFX_TOUCH_MOVE,
                 5, 5};
    QCOMPARE(gfxButton_Touch(&button.record, &e), uint32_t(GFX_OK));
}

// These indices match the row labels checked in rows(): Option Flags is 6, Width 7, Height 8, Text
// Up 9, Corner Radius 14 and Opacity 24.
enum Row { RowOptions = 6, RowWidth = 7, RowHeight = 8, RowTextUp = 9, RowRadius = 14, RowOpacity = 24 };

} // namespace

class TestButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaults();
    void rows();
    void markers_data();
    void markers();
    void largestMarker();
    void tinyButtonsShowTheirMarker_data();
    void tinyButtonsShowTheirMarker();
    void touches_data();
    void touches();
    void edits();
    void clones();
};

void TestButton::initTestCase()
{
    QCOMPARE(gfxttf_Init(), uint32_t(GFX_OK));
    QCOMPARE(gfxButton_Init(), uint32_t(GFX_OK));
}

void TestButton::defaults()
{
    // The constructor draws at once, so the pixels below can be read without any edit.
    HVGfxObject_Button button(nullptr, 3);
    const GfxObjectRecord &r = button.record;
    QCOMPARE(r.type, uint32_t(GFX_OBJ_BUTTON));
    QCOMPARE(r.pixelFormat, uint32_t(GFX_PIXFMT_ARGB1555));
    QCOMPARE(int(r.setUp), 1);
    QCOMPARE(int(r.id), 3);
    QCOMPARE(r.bufferWidth, 80u);
    QCOMPARE(r.bufferHeight, 40u);
    QCOMPARE(r.typePart, static_cast<void *>(&button.props));
    QCOMPARE(r.runtimeState, static_cast<void *>(&button.state));
    // textUp is compared over its full GFX_BUTTON_TEXT_SIZE bytes against "Button" padded with
    // zeros to 128. This holds only if the rest of the buffer is zero-filled.
    QCOMPARE(QByteArray(button.props.textUp, GFX_BUTTON_TEXT_SIZE), QByteArray("Button").leftJustified(128, '\0'));
    QCOMPARE(QByteArray(button.props.textDisabled), QByteArray("Button"));
    QCOMPARE(int(button.props.textDownLength), 6);
    QCOMPARE(button.state.state, uint32_t(GFX_BUTTON_UP));
    QVERIFY(button.propertyDelegate());
    QVERIFY(button.item);
    QCOMPARE(button.item->boundingRect(), QRectF(10, 10, 80, 40));
    save(button, QStringLiteral("up"));

    // Up look with corner radius min(40, 10, 20) = 10: the corner stays transparent, the frame
    // is the outermost ring, the fill inside, the text in the middle.
    const StyleBlock &s = r.style;
    QCOMPARE(pixelOf(button, 0, 0), uint16_t(0));
    QCOMPARE(pixelOf(button, 2, 2), uint16_t(0));
    QCOMPARE(pixelOf(button, 40, 0), argb(s.borderA));
    QCOMPARE(pixelOf(button, 40, 39), argb(s.borderA));
    QCOMPARE(pixelOf(button, 0, 20), argb(s.borderA));
    QCOMPARE(pixelOf(button, 79, 20), argb(s.borderA));
    QCOMPARE(pixelOf(button, 10, 0), argb(s.borderA));
    QCOMPARE(pixelOf(button, 2, 20), argb(s.fillA));
    QCOMPARE(pixelOf(button, 40, 3), argb(s.fillA));
    // Only a minimum count of text-coloured pixels is required, since the exact glyph pixels
    // depend on the font. No fillB (down fill) may appear while the state is up.
    QVERIFY(countOf(button, argb(s.textA)) > 20);
    QCOMPARE(countOf(button, argb(s.fillB)), 0);
}

void TestButton::rows()
{
    HVGfxObject_Button button(nullptr, 1);
    QAbstractItemModel *model = button.tableModel;
    QCOMPARE(model->rowCount(), 25);
    const QStringList labels = {"Object Type", "ID Number", "X Coordinate", "Y Coordinate", "Z-Index",
                                "Touch Reporting", "Option Flags", "Width", "Height", "Text Up", "Text Down",
                                "Text Disabled", "Font Slot", "Font Size", "Corner Radius", "Up Fill",
                                "Up Border", "Up Text", "Down Fill", "Down Border", "Down Text",
                                "Disabled Fill", "Disabled Border", "Disabled Text", "Opacity"};
    // These are the raw KindRole integers, one per row and in row order, as the table reports
    // them.
    const QList<int> kinds = {7, 0, 1, 1, 2, 9, 11, 4, 4, 6, 6, 6, 3, 3, 3, 10, 10, 10, 10, 10, 10, 10, 10, 10, 3};
    for (int row = 0; row < 25; ++row) {
        QCOMPARE(model->index(row, 0).data().toString(), labels[row]);
        QCOMPARE(model->index(row, 0).data(HVGfxObjectTable::KindRole).toInt(), kinds[row]);
    }
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Button"));
    QCOMPARE(model->index(15, 1).data().toString(), QStringLiteral("#380090"));
    QCOMPARE(model->index(RowOptions, 1).data().toString(), QStringLiteral("None"));
    // 17 = 1 + 16, the bits the table names Disabled and State Report. The table shows set bits as
    // a comma-separated list and shows "None" when no bit is set.
    QVERIFY(edit(button, RowOptions, 17));
    QCOMPARE(model->index(RowOptions, 1).data().toString(), QStringLiteral("Disabled, State Report"));
    QCOMPARE(model->index(5, 1).data().toString(), QStringLiteral("None"));
    // Row 13 is Font Size, whose range is 4 to 200. The Text Up maximum of 128 equals the size of
    // the text buffer.
    QCOMPARE(model->index(13, 1).data(HVGfxObjectTable::MinRole).toInt(), 4);
    QCOMPARE(model->index(13, 1).data(HVGfxObjectTable::MaxRole).toInt(), 200);
    QCOMPARE(model->index(RowTextUp, 1).data(HVGfxObjectTable::MaxRole).toInt(), 128);
}

void TestButton::markers_data()
{
    QTest::addColumn<QString>("text");
    // Any letter other than T expects the up fill colour. For example, CIRCLE's "FFFT" puts only
    // the centre probe inside the circle.
    QTest::addColumn<QString>("inside");   // at (30, 10), (30, 31), (51, 9), (40, 20): T text colour

    QTest::newRow("SQUARE") << "SQUARE" << "TTTT";
    QTest::newRow("CIRCLE") << "CIRCLE" << "FFFT";
    QTest::newRow("UPTRI") << "UPTRI" << "FTFT";
    QTest::newRow("DOWNTRI") << "DOWNTRI" << "TFTT";
    QTest::newRow("LEFTTRI") << "LEFTTRI" << "FFTT";
    QTest::newRow("RIGHTTRI") << "RIGHTTRI" << "TTFT";
}

void TestButton::markers()
{
    QFETCH(QString, text);
    QFETCH(QString, inside);

    HVGfxObject_Button button(nullptr, 1);
    QVERIFY(edit(button, RowTextUp, text));
    save(button, QStringLiteral("marker_") + text);
    const StyleBlock &s = button.record.style;
    // The probes lie near the top-left, bottom-left, top-right and centre of the default 80x40
    // marker area.
    const QPoint probes[] = {{30, 10}, {30, 31}, {51, 9}, {40, 20}};
    for (int i = 0; i < 4; ++i) {
        const uint16_t want = inside[i] == QLatin1Char('T') ? argb(s.textA) : argb(s.fillA);
        QVERIFY2(pixelOf(button, probes[i].x(), probes[i].y()) == want, qPrintable(QString::number(i)));
    }
    // The marker's outline is in the border colour, inside the frame.
    int outline = 0;
    // The scan starts two pixels in from each edge to skip the frame ring, so only the marker's
    // outline adds to the border count.
    for (int y = 2; y < 38; ++y)
        for (int x = 2; x < 78; ++x)
            outline += pixelOf(button, x, y) == argb(s.borderA);
    QVERIFY(outline > 20);

    // The whole text decides, case included: in lower case it is drawn as text (small enough
    // to fit).
    HVGfxObject_Button lower(nullptr, 1);
    // Row 13 is Font Size. Setting it to 12 lets the lower-case word fit, and the font size is set
    // before the text.
    QVERIFY(edit(lower, 13, 12));
    QVERIFY(edit(lower, RowTextUp, text.toLower()));
    // The border count equals that of a fresh default button, so no marker outline was drawn. Less
    // fill than a blank button shows that glyphs took its place, and 80 * 40 * 2 is the byte size
    // of the 16-bit buffer.
    QCOMPARE(countOf(lower, argb(s.borderA)), countOf(HVGfxObject_Button(nullptr, 1), argb(s.borderA)));
    HVGfxObject_Button blank(nullptr, 1);
    QVERIFY(edit(blank, RowTextUp, QString()));
    QVERIFY(countOf(lower, argb(s.fillA)) < countOf(blank, argb(s.fillA)));
    QVERIFY(memcmp(lower.record.buffer, button.record.buffer, 80 * 40 * 2) != 0);
}

void TestButton::largestMarker()
{
    HVGfxObject_Button button(nullptr, 1);
    // 480 by 128 is the largest size the table accepts, since a width of 481 is rejected in
    // edits().
    QVERIFY(edit(button, RowWidth, 480));
    QVERIFY(edit(button, RowHeight, 128));
    QVERIFY(edit(button, RowTextUp, QStringLiteral("CIRCLE")));
    save(button, QStringLiteral("marker_480x128"));
    // Size 128 - 42 = 86, centred on (240, 64): columns 197 .. 283 of the middle row.
    const uint16_t fill = argb(button.record.style.fillA);
    // Record the first and last columns in the middle row that differ from the fill. The scan
    // starts at 2 so the frame is not counted.
    int first = -1, last = -1;
    for (int x = 2; x < 478; ++x)
        if (pixelOf(button, x, 64) != fill) {
            if (first < 0)
                first = x;
            last = x;
        }
    QCOMPARE(first, 197);
    QCOMPARE(last, 283);
}

void TestButton::tinyButtonsShowTheirMarker_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    QTest::newRow("1 x 40") << 1 << 40;
    QTest::newRow("80 x 1") << 80 << 1;
    QTest::newRow("1 x 1") << 1 << 1;
    QTest::newRow("2 x 2") << 2 << 2;
}

void TestButton::tinyButtonsShowTheirMarker()
{
    QFETCH(int, width);
    QFETCH(int, height);

    // The text is set while the button still has its default size. Width and height then shrink
    // it, down to 1, which the table accepts (a height of 0 is rejected in edits()).
    HVGfxObject_Button button(nullptr, 1);
    QVERIFY(edit(button, RowTextUp, QStringLiteral("CIRCLE")));
    QVERIFY(edit(button, RowWidth, width));
    QVERIFY(edit(button, RowHeight, height));
    QCOMPARE(button.record.bufferWidth, uint32_t(width));
    QCOMPARE(button.record.bufferHeight, uint32_t(height));
    // A marker of size 1 (or 2) ends and shows at the button's centre.
    const uint16_t centre = pixelOf(button, width / 2, height / 2);
    // At such sizes the marker may be nothing but outline, so the centre pixel may hold either the
    // text colour or the border colour.
    QVERIFY(centre == argb(button.record.style.textA) || centre == argb(button.record.style.borderA));
}

void TestButton::touches_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("events");   // P press, M move, R release
    QTest::addColumn<QString>("states");   // state after each event
    QTest::addColumn<int>("pressLatch");
    QTest::addColumn<int>("releaseLatch");

    // A state of 0 is up, and any other state draws the down look. For example, toggle "PRPR"
    // gives 2, 1, 1, 0: the first press and release latch it down, and the second pair lets it
    // back up. Each latch expects 1 once any press or release was accepted.
    const int toggle = GFX_BUTTON_TOGGLE, disabled = GFX_BUTTON_DISABLED, report = GFX_BUTTON_STATE_REPORT;
    QTest::newRow("momentary") << 0 << "PMR" << "110" << 1 << 1;
    QTest::newRow("momentary, release first") << report << "RPR" << "010" << 1 << 1;
    QTest::newRow("momentary, press only") << 0 << "PP" << "11" << 1 << 0;
    QTest::newRow("toggle") << toggle << "PRPR" << "2110" << 1 << 1;
    QTest::newRow("toggle, moves") << toggle << "MPMRM" << "02211" << 1 << 0;
    QTest::newRow("toggle, release while up") << toggle << "RR" << "00" << 0 << 0;
    QTest::newRow("disabled") << disabled << "PMR" << "000" << 0 << 0;
    // Disabled outweighs toggle and report: no event changes the state or sets a latch.
    QTest::newRow("disabled toggle") << (disabled | toggle | report) << "PRPR" << "0000" << 0 << 0;
}

void TestButton::touches()
{
    QFETCH(int, options);
    QFETCH(QString, events);
    QFETCH(QString, states);
    QFETCH(int, pressLatch);
    QFETCH(int, releaseLatch);

    HVGfxObject_Button button(nullptr, 1);
    QVERIFY(edit(button, RowOptions, options));
    const StyleBlock &s = button.record.style;
    for (int i = 0; i < events.size(); ++i) {
        touch(button, events[i]);
        const uint32_t state = uint32_t(states[i].digitValue());
        QCOMPARE(button.state.state, state);
        // The look follows the state at once.
        const uint16_t fill = (options & GFX_BUTTON_DISABLED) ? s.fillC : state ? s.fillB : s.fillA;
        QCOMPARE(pixelOf(button, 2, 20), argb(fill));
    }
    QCOMPARE(int(button.state.pressLatch), pressLatch);
    QCOMPARE(int(button.state.releaseLatch), releaseLatch);
    // Only this row ends in the down state, so its look is the one saved as "down".
    if (QTest::currentDataTag() == QLatin1String("momentary, press only"))
        save(button, QStringLiteral("down"));
    if (QTest::currentDataTag() == QLatin1String("disabled"))
        save(button, QStringLiteral("disabled"));
}

void TestButton::edits()
{
    HVGfxObject_Button button(nullptr, 1);
    const StyleBlock &s = button.record.style;

    // A width edit resizes both the buffer and the graphics item, and the right border moves to
    // column 119.
    QVERIFY(edit(button, RowWidth, 120));
    QCOMPARE(button.record.bufferWidth, 120u);
    QCOMPARE(button.item->boundingRect().width(), 120.0);
    QCOMPARE(pixelOf(button, 119, 20), argb(s.borderA));
    QCOMPARE(pixelOf(button, 100, 20), argb(s.fillA));
    // Values outside the allowed range make setData return false, and the rejected height leaves
    // the buffer at 40 rows.
    QVERIFY(!edit(button, RowWidth, 481));
    QVERIFY(!edit(button, RowHeight, 0));
    QCOMPARE(button.record.bufferHeight, 40u);

    // Opacity is applied when the buffer is shown: the pixels stay as they are.
    const QByteArray before(static_cast<const char *>(button.record.buffer), 120 * 40 * 2);
    QVERIFY(edit(button, RowOpacity, 100));
    QCOMPARE(int(s.opacity), 100);
    QCOMPARE(QByteArray(static_cast<const char *>(button.record.buffer), 120 * 40 * 2), before);

    // With radius 0 the corner pixel (0, 0) becomes border-coloured instead of transparent.
    QVERIFY(edit(button, RowRadius, 0));
    QCOMPARE(pixelOf(button, 0, 0), argb(s.borderA));
    // Row 15 is Up Fill. The value is stored as RGB565 and compared after conversion.
    QVERIFY(edit(button, 15, 0xF800));
    QCOMPARE(pixelOf(button, 2, 20), argb(0xF800));

    // 200 characters are cut to 127, which leaves room for a terminating zero in the 128-byte
    // buffer.
    QVERIFY(edit(button, RowTextUp, QString(200, QLatin1Char('W'))));
    QCOMPARE(int(button.props.textUpLength), 127);
    QCOMPARE(int(strnlen(button.props.textUp, 128)), 127);
    // A text too wide for the button is left out; the button itself is still drawn.
    QCOMPARE(countOf(button, argb(s.textA)), 0);
    QCOMPARE(pixelOf(button, 2, 20), argb(0xF800));
}

void TestButton::clones()
{
    HVGfxObject_Button button(nullptr, 9);
    // Row 2 is X Coordinate, row 4 is Z-Index, and RowTextUp + 1 is Text Down.
    QVERIFY(edit(button, 2, 100));
    QVERIFY(edit(button, 4, 5));
    QVERIFY(edit(button, RowOptions, GFX_BUTTON_START_DOWN | GFX_BUTTON_STATE_REPORT));
    QVERIFY(edit(button, RowTextUp + 1, QStringLiteral("DOWNTRI")));
    // The design object is drawn up whatever its start option.
    QCOMPARE(button.state.state, uint32_t(GFX_BUTTON_UP));
    QCOMPARE(pixelOf(button, 2, 20), argb(button.record.style.fillA));

    // clone() returns an object with no parent, so the QScopedPointer owns it. qobject_cast
    // confirms that the copy is a button.
    QScopedPointer<HVGfxObject> copy(button.clone());
    auto *clone = qobject_cast<HVGfxObject_Button *>(copy.data());
    QVERIFY(clone);
    QVERIFY(!clone->parent());
    QCOMPARE(int(clone->record.id), 9);
    QCOMPARE(clone->record.x, 100);
    QCOMPARE(clone->item->zValue(), 5.0);
    // The clone's record must point at the clone's own props and state. If it pointed at the
    // source's, touches on the clone would change the source.
    QCOMPARE(clone->record.typePart, static_cast<void *>(&clone->props));
    QCOMPARE(clone->record.runtimeState, static_cast<void *>(&clone->state));
    QVERIFY(clone->record.buffer != button.record.buffer);
    // START_DOWN takes effect only in the clone: it starts down, with the down fill at the edge
    // and the down text colour at the centre.
    QCOMPARE(clone->state.state, uint32_t(GFX_BUTTON_DOWN));
    QCOMPARE(pixelOf(*clone, 2, 20), argb(button.record.style.fillB));
    QCOMPARE(pixelOf(*clone, 40, 20), argb(button.record.style.textB));
    save(*clone, QStringLiteral("clone_start_down"));

    // A move leaves it down; the release lets it up. The design object is untouched.
    touch(*clone, QLatin1Char('M'));
    QCOMPARE(clone->state.state, uint32_t(GFX_BUTTON_DOWN));
    touch(*clone, QLatin1Char('R'));
    QCOMPARE(clone->state.state, uint32_t(GFX_BUTTON_UP));
    QCOMPARE(int(clone->state.releaseLatch), 1);
    // The release latch is set on the clone alone.
    QCOMPARE(int(button.state.releaseLatch), 0);
    QCOMPARE(pixelOf(button, 2, 20), argb(button.record.style.fillA));

    // The clone's table edits the clone only.
    QVERIFY(edit(*clone, RowWidth, 60));
    QCOMPARE(clone->record.bufferWidth, 60u);
    QCOMPARE(button.record.bufferWidth, 80u);

    // With the options cleared, a fresh clone starts up again.
    QVERIFY(edit(button, RowOptions, 0));
    QScopedPointer<HVGfxObject> upCopy(button.clone());
    QCOMPARE(static_cast<HVGfxObject_Button *>(upCopy.data())->state.state, uint32_t(GFX_BUTTON_UP));
}

QTEST_MAIN(TestButton)
#include "tst_button.moc"
