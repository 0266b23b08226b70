/*
 * Checks the table that edits the shared default style block, which new graphics objects copy when
 * they are made. init saves gfxDefaultStyle and cleanup restores it, so that edits made through
 * the table in one test do not leak into the next. The tests cover the row layout and initial
 * values, the range each numeric row accepts, how 16-bit colours are stored and shown, and which
 * objects an edit reaches. Objects made before an edit keep their own copy of the style, and
 * objects made after it start with the edited block.
 */
#include "hvgfxobject_button.h"
#include "hvgfxobject_histogram.h"
#include "hvgfxobject_sketch.h"
#include "hvgfxobjecttable_styledefaults.h"
#include "objectpixels.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The first eight rows of the table in order; the B and C colour rows that follow are reached only
// by looping over rowCount.
enum Row { RowFontSlot, RowFontSize, RowRadius, RowOpacity, RowFillA, RowBorderA, RowControlA, RowTextA };

// Writes through the model's value column with the edit role, the only index and role combination
// the table stores.
bool editStyle(QAbstractItemModel &model, int row, const QVariant &value)
{
    return model.setData(model.index(row, 1), value, Qt::EditRole);
}

} // namespace

class TestStyleDefaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rows();
    void ranges_data();
    void ranges();
    void colours_data();
    void colours();
    void editsReachNewObjectsOnly();

private:
    // Copy of gfxDefaultStyle taken before each test, because every table in these tests writes
    // straight into that global.
    StyleBlock saved;
};

void TestStyleDefaults::init() { saved = gfxDefaultStyle; }

void TestStyleDefaults::cleanup() { gfxDefaultStyle = saved; }

void TestStyleDefaults::rows()
{
    QObject owner;
    HVGfxObjectTable_StyleDefaults table(&owner, &gfxDefaultStyle);
    QCOMPARE(rowLayout(table),
             QStringList({"Font Slot:3", "Font Size:3", "Corner Radius:3", "Opacity:3", "Fill A Color:10",
                          "Border A Color:10", "Control A Color:10", "Text A Color:10", "Fill B Color:10",
                          "Border B Color:10", "Control B Color:10", "Text B Color:10", "Fill C Color:10",
                          "Border C Color:10", "Control C Color:10", "Text C Color:10"}));
    // The table shows the block itself: its initial values are those of the default style.
    QStringList shown;
    for (int row = 0; row < table.rowCount(); ++row) {
        QVERIFY(table.flags(table.index(row, 1)) & Qt::ItemIsEditable);
        // No row of the defaults table asks for a redraw, because editing a default changes no
        // existing object.
        QCOMPARE(int(table.row(row).redraw), 0);
        shown << table.index(row, 1).data().toString();
    }
    QCOMPARE(shown, QStringList({"0", "28", "10", "255", "#380090", "#6014E0", "#B8B4F8", "#F8FC90",
                                 "#200050", "#6014E0", "#584880", "#80FC90", "#484848", "#808080",
                                 "#686C68", "#808080"}));
    // The display role gives an RGB hex string, while the edit role gives the raw 16-bit value
    // that is stored.
    QCOMPARE(table.index(RowFillA, 1).data(Qt::EditRole).toInt(), 0x3812);
}

void TestStyleDefaults::ranges_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("stored");

    // Each row pairs one value just inside a limit with one just outside it: font size 4 to 200,
    // font slot 0 to 15, corner radius up to 255, opacity 0 to 255.
    QTest::newRow("font size 3") << int(RowFontSize) << 3 << false;
    QTest::newRow("font size 4") << int(RowFontSize) << 4 << true;
    QTest::newRow("font size 200") << int(RowFontSize) << 200 << true;
    QTest::newRow("font size 201") << int(RowFontSize) << 201 << false;
    QTest::newRow("font slot 15") << int(RowFontSlot) << 15 << true;
    QTest::newRow("font slot 16") << int(RowFontSlot) << 16 << false;
    QTest::newRow("font slot -1") << int(RowFontSlot) << -1 << false;
    // Wider than an object's corner radius row allows.
    QTest::newRow("corner radius 255") << int(RowRadius) << 255 << true;
    QTest::newRow("corner radius 256") << int(RowRadius) << 256 << false;
    QTest::newRow("opacity 0") << int(RowOpacity) << 0 << true;
    QTest::newRow("opacity 256") << int(RowOpacity) << 256 << false;
}

void TestStyleDefaults::ranges()
{
    QFETCH(int, row);
    QFETCH(int, value);
    QFETCH(bool, stored);

    QObject owner;
    HVGfxObjectTable_StyleDefaults table(&owner, &gfxDefaultStyle);
    const StyleBlock before = gfxDefaultStyle;
    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
    QCOMPARE(editStyle(table, row, value), stored);
    const int shown = table.index(row, 1).data(Qt::EditRole).toInt();
    if (stored) {
        QCOMPARE(shown, value);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex(), table.index(row, 1));
        QCOMPARE(changed[0][1].toModelIndex(), table.index(row, 1));
    } else {
        // A refused edit must leave every byte of the block as it was and must emit no
        // dataChanged.
        QCOMPARE(memcmp(&before, &gfxDefaultStyle, sizeof before), 0);
        QCOMPARE(changed.size(), 0);
    }
    // Only the edit role of the value column writes.
    QVERIFY(!table.setData(table.index(row, 0), 5, Qt::EditRole));
    QVERIFY(!table.setData(table.index(row, 1), 5, Qt::DisplayRole));
}

void TestStyleDefaults::colours_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("red") << 0xF800 << 0xF800 << "#F80000";
    QTest::newRow("green") << 0x07E0 << 0x07E0 << "#00FC00";
    QTest::newRow("blue") << 0x001F << 0x001F << "#0000F8";
    QTest::newRow("black") << 0 << 0 << "#000000";
    // Only the low 16 bits are kept: 0x1FFFF is stored as 0xFFFF and is shown with every channel
    // at its top value.
    QTest::newRow("low 16 bits") << 0x1FFFF << 0xFFFF << "#F8FCF8";
}

void TestStyleDefaults::colours()
{
    QFETCH(int, value);
    QFETCH(int, stored);
    QFETCH(QString, shown);

    QObject owner;
    HVGfxObjectTable_StyleDefaults table(&owner, &gfxDefaultStyle);
    QVERIFY(editStyle(table, RowControlA, value));
    QCOMPARE(int(gfxDefaultStyle.controlA), stored);
    QCOMPARE(table.index(RowControlA, 1).data().toString(), shown);
    QCOMPARE(table.index(RowControlA, 1).data(Qt::EditRole).toInt(), stored);
}

void TestStyleDefaults::editsReachNewObjectsOnly()
{
    QObject owner;
    HVGfxObjectTable_StyleDefaults table(&owner, &gfxDefaultStyle);
    HVGfxObject_Button oldButton(nullptr, 1);
    HVGfxObject_Histogram oldHistogram(nullptr, 2);
    // Snapshot of the old button's 80 by 40 buffer at two bytes per pixel, taken so that the test
    // can show the later edits cause no redraw.
    const QByteArray oldPixels(static_cast<const char *>(oldButton.record.buffer), 80 * 40 * 2);

    QVERIFY(editStyle(table, RowFillA, 0x0000));
    QVERIFY(editStyle(table, RowRadius, 0));
    QVERIFY(editStyle(table, RowTextA, 0x001F));
    QVERIFY(editStyle(table, RowOpacity, 77));

    // Existing objects keep their style and are not redrawn.
    QCOMPARE(int(oldButton.record.style.fillA), 0x3812);
    QCOMPARE(int(oldHistogram.record.style.cornerRadius), 10);
    QCOMPARE(QByteArray(static_cast<const char *>(oldButton.record.buffer), 80 * 40 * 2), oldPixels);

    HVGfxObject_Button button(nullptr, 3);
    HVGfxObject_Sketch sketch(nullptr, 4);
    HVGfxObject_Histogram histogram(nullptr, 5);
    for (const HVGfxObject *object : {static_cast<HVGfxObject *>(&button), static_cast<HVGfxObject *>(&sketch),
                                      static_cast<HVGfxObject *>(&histogram)}) {
        // Each newly made object of three different types starts with a byte-for-byte copy of the
        // edited block.
        QCOMPARE(memcmp(&object->record.style, &gfxDefaultStyle, sizeof(StyleBlock)), 0);
        QCOMPARE(int(object->record.style.fillA), 0);
    }
    // The new button is drawn with the new defaults: square corners filled opaque black.
    QCOMPARE(pixelOf(button, 1, 1), uint16_t(0x8000));
    // The same pixel of the button made before the edits still holds its old value.
    QCOMPARE(pixelOf(oldButton, 1, 1), uint16_t(0));

    // A later edit leaves the objects made before it alone.
    QVERIFY(editStyle(table, RowFillA, 0xF800));
    QCOMPARE(int(button.record.style.fillA), 0);
}

QTEST_MAIN(TestStyleDefaults)
#include "tst_styledefaults.moc"
