/*
 * Checks three parts of the object module: how a 16-bit RGB565 colour converts to ARGB1555, which
 * field values gfxRecordInit gives a fresh record from the shared gfxDefaultStyle, and what text
 * gfxStatusText returns for a status code.
 */
#include "gfxobject.h"

#include <QtTest>

class TestGfxObject : public QObject
{
    Q_OBJECT

private slots:
    void colourConversion_data();
    void colourConversion();
    void recordDefaults();
    void statusTexts();
};

void TestGfxObject::colourConversion_data()
{
    // Each expected value moves red down one bit, keeps the top five of the six green bits, leaves
    // blue and sets 0x8000; for 0x3812, red 7, green 0 and blue 0x12 become 0x8000 | 7 << 10 |
    // 0x12.
    QTest::addColumn<int>("rgb565");
    QTest::addColumn<int>("argb1555");
    QTest::newRow("black stays opaque") << 0x0000 << 0x8000;
    QTest::newRow("white") << 0xFFFF << 0xFFFF;
    QTest::newRow("red") << 0xF800 << 0xFC00;
    QTest::newRow("green") << 0x07E0 << 0x83E0;
    QTest::newRow("blue") << 0x001F << 0x801F;
    QTest::newRow("lowest green bit dropped") << 0x0020 << 0x8000;
    QTest::newRow("mixed") << 0x3812 << (0x8000 | (0x07 << 10) | (0x00 << 5) | 0x12);
}

void TestGfxObject::colourConversion()
{
    QFETCH(int, rgb565);
    QFETCH(int, argb1555);
    QCOMPARE(int(gfxRgb565ToArgb1555(uint16_t(rgb565))), argb1555);
}

void TestGfxObject::recordDefaults()
{
    // gfxDefaultStyle is global state shared with every record initialised later, so it is saved
    // here and assigned back at the end for the tests that follow.
    const StyleBlock saved = gfxDefaultStyle;
    GfxObjectRecord before;
    gfxRecordInit(&before, 7);
    QCOMPARE(int(before.id), 7);
    QCOMPARE(int(before.setUp), 0);
    QCOMPARE(before.x, 10);
    QCOMPARE(before.y, 10);
    QCOMPARE(int(before.z), 1);
    QCOMPARE(before.pixelFormat, uint32_t(GFX_PIXFMT_NONE));
    QVERIFY(!before.buffer && !before.typePart && !before.runtimeState);
    QCOMPARE(int(before.style.fontSize), 28);
    QCOMPARE(int(before.style.cornerRadius), 10);
    QCOMPARE(int(before.style.textA), 0xFFF2);
    QCOMPARE(int(before.style.fillC), 0x4A49);

    // An edit of the defaults reaches objects created later, not those that exist.
    gfxDefaultStyle.fontSize = 40;
    GfxObjectRecord after;
    gfxRecordInit(&after, 8);
    QCOMPARE(int(after.style.fontSize), 40);
    QCOMPARE(int(before.style.fontSize), 28);
    gfxDefaultStyle = saved;
}

void TestGfxObject::statusTexts()
{
    QCOMPARE(gfxStatusText(GFX_OK), "Ok");
    QCOMPARE(gfxStatusText(GFX_ERR_FONT_SLOT_IN_USE), "Font slot already in use");
    QCOMPARE(gfxStatusText(GFX_ERR_STORAGE), "Storage not inserted or hw error");
    // A code that has no text yields a null pointer, not an empty string.
    QVERIFY(!gfxStatusText(2));
}

QTEST_GUILESS_MAIN(TestGfxObject)
#include "tst_gfxobject.moc"
