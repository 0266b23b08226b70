#include <QtTest>

#include "pngdump.h"
#include "reelsmith/framegeometry.h"

using namespace reelsmith;

Q_DECLARE_METATYPE(reelsmith::ResizeMode)

// The bounding box of the bright pixels of a frame; everything outside it must be pure black.
static QRect brightArea(const QImage &frame, bool *blackOutside)
{
    QRect area;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (qGray(frame.pixel(x, y)) > 128)
                area |= QRect(x, y, 1, 1);
    *blackOutside = true;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (!area.contains(x, y) && frame.pixel(x, y) != qRgb(0, 0, 0))
                *blackOutside = false;
    return area;
}

// Pixels that say where they came from: red and blue carry x, green carries y.
static QImage coordinatePicture(int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, x >> 8));
    return picture;
}

class TestFrameGeometry : public QObject
{
    Q_OBJECT

private slots:
    // A white picture on the black canvas shows where each mode puts it.
    void fit_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<reelsmith::ResizeMode>("mode");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("fit both, wide") << QSize(640, 480) << FitBoth << QSize(244, 68) << QRect(77, 0, 90, 68);
        QTest::newRow("fit both, tall") << QSize(100, 400) << FitBoth << QSize(244, 68) << QRect(113, 0, 17, 68);
        QTest::newRow("fit both, flat") << QSize(976, 34) << FitBoth << QSize(244, 68) << QRect(0, 30, 244, 8);
        QTest::newRow("fit horizontally, tall") << QSize(640, 480) << FitHorizontally << QSize(244, 68) << QRect(0, 0, 244, 68);
        QTest::newRow("fit horizontally, flat") << QSize(488, 40) << FitHorizontally << QSize(244, 68) << QRect(0, 24, 244, 20);
        QTest::newRow("fit vertically, tall") << QSize(100, 200) << FitVertically << QSize(244, 68) << QRect(105, 0, 34, 68);
        QTest::newRow("fit vertically, wide") << QSize(640, 480) << FitVertically << QSize(60, 68) << QRect(0, 0, 60, 68);
        QTest::newRow("stretch") << QSize(10, 10) << StretchToFit << QSize(244, 68) << QRect(0, 0, 244, 68);
        QTest::newRow("centre, small") << QSize(100, 20) << CenterNoResize << QSize(244, 68) << QRect(72, 24, 100, 20);
        QTest::newRow("centre, odd margin") << QSize(101, 21) << CenterNoResize << QSize(244, 68) << QRect(71, 23, 101, 21);
        QTest::newRow("centre, large") << QSize(320, 240) << CenterNoResize << QSize(244, 68) << QRect(0, 0, 244, 68);
        QTest::newRow("largest frame") << QSize(640, 480) << FitBoth << QSize(255, 255) << QRect(0, 32, 255, 191);
    }
    void fit()
    {
        QFETCH(QSize, picture);
        QFETCH(reelsmith::ResizeMode, mode);
        QFETCH(QSize, frame);
        QFETCH(QRect, placed);
        QImage white(picture, QImage::Format_RGB32);
        white.fill(Qt::white);
        const QImage result = fitFrame(white, frame.width(), frame.height(), mode);
        QCOMPARE(result.size(), frame);
        QCOMPARE(result.format(), QImage::Format_RGB32);
        bool blackOutside = false;
        QCOMPARE(brightArea(result, &blackOutside), placed);
        QVERIFY(blackOutside);
    }

    // Which part of a picture larger than the frame remains, pixel for pixel.
    void crop_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QPoint>("firstKept");
        QTest::newRow("320x240 onto 244x68") << QSize(320, 240) << QPoint(38, 86);
        QTest::newRow("245x69 onto 244x68") << QSize(245, 69) << QPoint(0, 0);
        QTest::newRow("300x100 onto 244x68") << QSize(300, 100) << QPoint(28, 16);
    }
    void crop()
    {
        QFETCH(QSize, picture);
        QFETCH(QPoint, firstKept);
        const QImage source = coordinatePicture(picture.width(), picture.height());
        const QImage result = centerOnCanvas(source, 244, 68, Qt::black);
        for (int y = 0; y < 68; ++y)
            for (int x = 0; x < 244; ++x)
                QCOMPARE(result.pixel(x, y), source.pixel(firstKept.x() + x, firstKept.y() + y));
    }

    void rotate_data()
    {
        QTest::addColumn<int>("turns");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("marked");
        // The marked pixel starts at the top left of a 3x2 picture.
        QTest::newRow("0°") << 0 << QSize(3, 2) << QPoint(0, 0);
        QTest::newRow("90° clockwise") << 1 << QSize(2, 3) << QPoint(1, 0);
        QTest::newRow("180°") << 2 << QSize(3, 2) << QPoint(2, 1);
        QTest::newRow("270°") << 3 << QSize(2, 3) << QPoint(0, 2);
    }
    void rotate()
    {
        QFETCH(int, turns);
        QFETCH(QSize, size);
        QFETCH(QPoint, marked);
        QImage picture(3, 2, QImage::Format_RGB32);
        picture.fill(Qt::black);
        picture.setPixel(0, 0, qRgb(255, 255, 255));
        const QImage turned = rotateFrame(picture, turns);
        QCOMPARE(turned.size(), size);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                QCOMPARE(qGray(turned.pixel(x, y)) > 128, QPoint(x, y) == marked);
    }

    void grey_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<int>("grey");
        QTest::addColumn<int>("stored");
        QTest::newRow("red") << QColor(255, 0, 0) << false << 87 << 87;
        QTest::newRow("green") << QColor(0, 255, 0) << false << 127 << 127;
        QTest::newRow("blue") << QColor(0, 0, 255) << false << 39 << 39;
        QTest::newRow("white, negative") << QColor(255, 255, 255) << true << 0 << 0;
        QTest::newRow("grey 1") << QColor(1, 1, 1) << false << 1 << 2;
        QTest::newRow("grey 254") << QColor(254, 254, 254) << false << 254 << 255;
        QTest::newRow("grey 254, negative") << QColor(254, 254, 254) << true << 1 << 2;
        QTest::newRow("grey 1, negative") << QColor(1, 1, 1) << true << 254 << 255;
    }
    void grey()
    {
        QFETCH(QColor, colour);
        QFETCH(bool, negative);
        QFETCH(int, grey);
        QFETCH(int, stored);
        QImage picture(4, 2, QImage::Format_RGB32);
        picture.fill(colour);
        greyFrame(&picture, negative);
        QCOMPARE(picture.pixel(3, 1), qRgb(grey, grey, grey));
        uint8_t frame[8];
        frameBytes(picture, frame);
        for (uint8_t b : frame)
            QCOMPARE(int(b), stored);
    }

    void looks()
    {
        QImage picture(320, 240, QImage::Format_RGB32);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                picture.setPixel(x, y, qRgb(x * 255 / 320, y * 255 / 240, ((x / 40 + y / 40) % 2) * 255));
        QImage frame = fitFrame(rotateFrame(picture, 1), 244, 68, FitBoth);
        greyFrame(&frame, false);
        QVERIFY(!saveTestImage(frame, QStringLiteral("reelsmith_frame_fitboth_90")).isEmpty());
    }
};

QTEST_MAIN(TestFrameGeometry)
#include "tst_framegeometry.moc"
