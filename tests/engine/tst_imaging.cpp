#include "gfximaging.h"
#include "testcanvas.h"

#include <QtTest>

namespace {

constexpr uint16_t kInk = 0x8421;

// A source whose opaque pixels name their place: red = column, green = row.
TestCanvas numberedSource(uint32_t width, uint32_t height)
{
    TestCanvas source(width, height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            source.setValue(x, y, 0x8000 | (x << 10) | (y << 5));
    return source;
}

} // namespace

class TestImaging : public QObject
{
    Q_OBJECT

private slots:
    void fillRectClips_data();
    void fillRectClips();
    void compositeCopiesOpaquePixelsOnly();
    void compositeBlendsEachChannel_data();
    void compositeBlendsEachChannel();
    void compositeClipsWithoutWrapping_data();
    void compositeClipsWithoutWrapping();
    void compositeReadsAtTheSourceRowLength();
};

void TestImaging::fillRectClips_data()
{
    QTest::addColumn<uint>("x");
    QTest::addColumn<uint>("y");
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("height");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("inside") << 1u << 1u << 3u << 2u
                            << QStringList{"......", ".###..", ".###..", "......"};
    QTest::newRow("past the corner") << 4u << 2u << 9u << 9u
                                     << QStringList{"......", "......", "....##", "....##"};
    QTest::newRow("sizes that would wrap") << 2u << 3u << 0xFFFFFFFFu << 0xFFFFFFFEu
                                           << QStringList{"......", "......", "......", "..####"};
    QTest::newRow("starts on the right edge") << 6u << 0u << 2u << 2u
                                              << QStringList{"......", "......", "......", "......"};
    QTest::newRow("starts on the bottom edge") << 0u << 4u << 2u << 2u
                                               << QStringList{"......", "......", "......", "......"};
    QTest::newRow("empty") << 1u << 1u << 0u << 3u
                           << QStringList{"......", "......", "......", "......"};
}

void TestImaging::fillRectClips()
{
    QFETCH(uint, x);
    QFETCH(uint, y);
    QFETCH(uint, width);
    QFETCH(uint, height);
    QFETCH(QStringList, rows);

    TestCanvas canvas(6, 4);
    GfxSurface *s = canvas.surface();
    gfxFillRect(s->pixels, s->width, s->height, x, y, width, height, 0x1234);
    QCOMPARE(canvas.rows(), rows);
    QVERIFY(canvas.guardsIntact());
    if (rows.join("").contains('#'))
        QCOMPARE(canvas.pixel(x, y), uint16_t(0x1234));   // the value goes in unconverted
}

void TestImaging::compositeCopiesOpaquePixelsOnly()
{
    TestCanvas source(3, 2);
    source.setValue(0, 0, 0x8000 | 0x7C00);
    source.setValue(2, 0, 0x0000);
    source.setValue(1, 1, 0x7FFF);   // colour without the opaque bit: skipped
    source.setValue(2, 1, 0x801F);
    TestCanvas destination(5, 4, kInk);

    gfxCompositeImage(source.surface(), 3, 2, destination.surface(), 1, 1, 255);
    QCOMPARE(destination.value(1, 1), 0xFC00u);
    QCOMPARE(destination.value(3, 2), 0x801Fu);
    for (auto [x, y] : {std::pair{2, 1}, {3, 1}, {1, 2}, {2, 2}, {0, 0}, {4, 3}})
        QCOMPARE(destination.value(x, y), uint32_t(kInk));

    TestCanvas untouched(5, 4, kInk);
    gfxCompositeImage(source.surface(), 3, 2, untouched.surface(), 1, 1, 0);
    gfxCompositeImage(source.surface(), 3, 0, untouched.surface(), 1, 1, 255);
    gfxCompositeImage(source.surface(), 3, -4, untouched.surface(), 1, 1, 255);
    QCOMPARE(untouched.rowsOf(kInk), QStringList(4, "#####"));
}

void TestImaging::compositeBlendsEachChannel_data()
{
    QTest::addColumn<uint>("sourcePixel");
    QTest::addColumn<uint>("destinationPixel");
    QTest::addColumn<uint>("opacity");
    QTest::addColumn<uint>("expected");

    // (s * a + d * (255 - a)) / 255 per 5-bit channel, truncated.
    QTest::newRow("half over black") << 0xFFFFu << 0x0000u << 128u << uint(0x8000 | (15 << 10) | (15 << 5) | 15);
    QTest::newRow("channels apart") << uint(0x8000 | (31 << 10) | (0 << 5) | 10)
                                    << uint((0 << 10) | (31 << 5) | 20) << 51u
                                    << uint(0x8000 | (6 << 10) | (24 << 5) | 18);
    QTest::newRow("transparent destination turns opaque") << 0x801Fu << 0x001Fu << 1u << 0x801Fu;
    QTest::newRow("faint over white") << 0x8000u << 0xFFFFu << 1u << uint(0x8000 | (30 << 10) | (30 << 5) | 30);
}

void TestImaging::compositeBlendsEachChannel()
{
    QFETCH(uint, sourcePixel);
    QFETCH(uint, destinationPixel);
    QFETCH(uint, opacity);
    QFETCH(uint, expected);

    TestCanvas source(1, 1, uint16_t(sourcePixel));
    TestCanvas destination(1, 1, uint16_t(destinationPixel));
    gfxCompositeImage(source.surface(), 1, 1, destination.surface(), 0, 0, uint8_t(opacity));
    QCOMPARE(destination.value(0, 0), expected);
}

void TestImaging::compositeClipsWithoutWrapping_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<uint>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("up and left") << -2 << -1 << 4u << 3 << QStringList{"##....", "##....", "......", "......"};
    QTest::newRow("down and right") << 4 << 2 << 4u << 3 << QStringList{"......", "......", "....##", "....##"};
    QTest::newRow("far away") << -100 << 90 << 4u << 3 << QStringList(4, "......");
    QTest::newRow("width and height beyond the source")
        << 0 << 0 << 1000u << 1000 << QStringList{"####..", "####..", "####..", "......"};
}

void TestImaging::compositeClipsWithoutWrapping()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(uint, width);
    QFETCH(int, height);
    QFETCH(QStringList, rows);

    TestCanvas source = numberedSource(4, 3);
    TestCanvas destination(6, 4);
    gfxCompositeImage(source.surface(), width, height, destination.surface(), x, y, 255);
    QCOMPARE(destination.rows(), rows);
    QVERIFY(destination.guardsIntact());
    // Every drawn pixel is the source pixel that belongs there: nothing shifted or wrapped.
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 6; ++dx)
            if (destination.value(dx, dy))
                QCOMPARE(destination.value(dx, dy), source.value(dx - x, dy - y));
}

void TestImaging::compositeReadsAtTheSourceRowLength()
{
    TestCanvas source = numberedSource(5, 3);
    TestCanvas destination(4, 4);
    gfxCompositeImage(source.surface(), 2, 2, destination.surface(), 1, 1, 255);
    QCOMPARE(destination.rows(), (QStringList{"....", ".##.", ".##.", "...."}));
    QCOMPARE(destination.value(1, 2), source.value(0, 1));
    QCOMPARE(destination.value(2, 2), source.value(1, 1));
}

QTEST_GUILESS_MAIN(TestImaging)
#include "tst_imaging.moc"
