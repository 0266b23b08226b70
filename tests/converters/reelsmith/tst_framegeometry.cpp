#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <new>

#include <sys/resource.h>
#include <unistd.h>

#include "pngdump.h"
#include "reelsmith/framegeometry.h"

using namespace reelsmith;

Q_DECLARE_METATYPE(reelsmith::ResizeMode)

// While not 0, every allocation through new of at least this many bytes fails, as it does where
// memory runs out; smaller ones, and the pictures' own memory (taken with malloc), go through.
static std::atomic<size_t> failNewFrom{0};

void *operator new(size_t size)
{
    const size_t from = failNewFrom.load();
    if (from != 0 && size >= from)
        throw std::bad_alloc();
    if (void *memory = std::malloc(size != 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}
void *operator new[](size_t size) { return operator new(size); }
void operator delete(void *memory) noexcept { std::free(memory); }
void operator delete[](void *memory) noexcept { std::free(memory); }
void operator delete(void *memory, size_t) noexcept { std::free(memory); }
void operator delete[](void *memory, size_t) noexcept { std::free(memory); }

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

// Pixels that differ from their neighbours in every direction, so that a line or column taken
// from one place too far, or blended with other weights, shows.
static QImage noisePicture(int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    uint32_t seed = uint32_t(w) * 2654435761u ^ uint32_t(h);
    for (int y = 0; y < h; ++y) {
        auto *p = reinterpret_cast<uint32_t *>(picture.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            p[x] = 0xFF000000u | (seed >> 8);
        }
    }
    return picture;
}

// How frames were fitted before: the whole picture scaled, then cut on the canvas. A picture
// thinner than a line after scaling is one line.
static QImage fittedWhole(const QImage &picture, int w, int h, ResizeMode mode)
{
    switch (mode) {
    case FitBoth:
        return centerOnCanvas(picture.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation), w, h, Qt::black);
    case FitHorizontally: {
        const QImage whole = picture.scaledToWidth(w, Qt::SmoothTransformation);
        return centerOnCanvas(whole.isNull() ? picture.scaled(w, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : whole,
                              w, h, Qt::black);
    }
    case FitVertically: {
        const QImage whole = picture.scaledToHeight(h, Qt::SmoothTransformation);
        return centerOnCanvas(whole.isNull() ? picture.scaled(1, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : whole,
                              w, h, Qt::black);
    }
    case StretchToFit:
        return picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    case CenterNoResize:
        break;
    }
    return centerOnCanvas(picture, w, h, Qt::black);
}

// Whether the mode fits the picture across (or down) to a whole scale of more than 16 Mi pixels,
// past which only the part the frame shows is scaled, by the smooth scaler whatever the
// picture's format: such a frame is its colour copy's.
static bool scaledInPart(const QImage &picture, int w, int h, ResizeMode mode)
{
    if (mode != FitHorizontally && mode != FitVertically)
        return false;
    const bool horizontal = mode == FitHorizontally;
    const int along = horizontal ? picture.width() : picture.height();
    const int across = horizontal ? picture.height() : picture.width();
    const int fitted = horizontal ? w : h;
    const qint64 scaledAcross = qRound64(qreal(fitted) / along * across);
    return scaledAcross > across && scaledAcross * fitted > 16 * 1024 * 1024;
}

// The frame as the whole scale gives it; past the bound above, as it gives the colour copy's.
static QImage expectedFrame(const QImage &picture, int w, int h, ResizeMode mode)
{
    return fittedWhole(scaledInPart(picture, w, h, mode) ? picture.convertToFormat(QImage::Format_RGB32) : picture, w, h, mode);
}

static const ResizeMode AllModes[] = { FitBoth, FitHorizontally, FitVertically, StretchToFit, CenterNoResize };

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

    // Every mode gives the pixels the whole scale gave: frames of every day shape, and pictures
    // so long across that only the part the canvas shows is scaled (grey ones then as their
    // colour copies), at sizes where the whole scale is still cheap enough to compare with.
    void sameAsWholeScale_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QImage::Format>("format");
        const QSize everyday[] = { { 320, 240 }, { 640, 480 }, { 1920, 1080 }, { 1080, 1920 }, { 244, 68 },
                                   { 40, 20 },   { 100, 400 }, { 7, 5 },       { 1, 1 },      { 3, 1000 } };
        const QSize frames[] = { { 244, 68 }, { 255, 255 }, { 16, 16 }, { 1, 1 }, { 100, 1 } };
        for (const QSize &picture : everyday)
            for (const QSize &frame : frames)
                QTest::addRow("%dx%d onto %dx%d", picture.width(), picture.height(), frame.width(), frame.height())
                    << picture << frame << QImage::Format_RGB32;
        // A grey frame file decodes to another format, which the scaler treats its own way.
        QTest::newRow("grey 320x240 onto 244x68") << QSize(320, 240) << QSize(244, 68) << QImage::Format_Grayscale8;
        QTest::newRow("grey 100x400 onto 244x68") << QSize(100, 400) << QSize(244, 68) << QImage::Format_Grayscale8;
        // Scaled across to 65,536 lines or more; the step through the source is a fraction
        // in most, whose rounding the part must repeat exactly.
        QTest::newRow("1x2000 onto 40x68") << QSize(1, 2000) << QSize(40, 68) << QImage::Format_RGB32;
        QTest::newRow("1x4000 onto 40x68") << QSize(1, 4000) << QSize(40, 68) << QImage::Format_RGB32;
        QTest::newRow("4000x1 onto 68x40") << QSize(4000, 1) << QSize(68, 40) << QImage::Format_RGB32;
        QTest::newRow("1x6000 onto 23x255") << QSize(1, 6000) << QSize(23, 255) << QImage::Format_RGB32;
        QTest::newRow("6000x1 onto 255x23") << QSize(6000, 1) << QSize(255, 23) << QImage::Format_RGB32;
        QTest::newRow("1x6000 onto 23x1") << QSize(1, 6000) << QSize(23, 1) << QImage::Format_RGB32;
        QTest::newRow("2x40000 onto 7x68") << QSize(2, 40000) << QSize(7, 68) << QImage::Format_RGB32;
        QTest::newRow("40000x2 onto 244x7") << QSize(40000, 2) << QSize(244, 7) << QImage::Format_RGB32;
        QTest::newRow("3x60000 onto 10x100") << QSize(3, 60000) << QSize(10, 100) << QImage::Format_RGB32;
        QTest::newRow("60000x5 onto 129x16") << QSize(60000, 5) << QSize(129, 16) << QImage::Format_RGB32;
        QTest::newRow("1x65000 onto 3x68") << QSize(1, 65000) << QSize(3, 68) << QImage::Format_RGB32;
        QTest::newRow("65000x1 onto 244x3") << QSize(65000, 1) << QSize(244, 3) << QImage::Format_RGB32;
        // Long grey frames, whose whole scale Qt paints with a bilinear filter below 2^20 source
        // pixels: cheap ones are scaled whole as ever; costly ones (past 64 MB at 32 bits a
        // pixel) only in part, as their colour copies, from sources short and long.
        QTest::newRow("grey 16x65500 onto 17x68") << QSize(16, 65500) << QSize(17, 68) << QImage::Format_Grayscale8;
        QTest::newRow("grey 65500x16 onto 68x17") << QSize(65500, 16) << QSize(68, 17) << QImage::Format_Grayscale8;
        QTest::newRow("grey 1x65000 onto 3x68") << QSize(1, 65000) << QSize(3, 68) << QImage::Format_Grayscale8;
        QTest::newRow("grey 1x300 onto 255x68") << QSize(1, 300) << QSize(255, 68) << QImage::Format_Grayscale8;
        QTest::newRow("grey 300x1 onto 68x255") << QSize(300, 1) << QSize(68, 255) << QImage::Format_Grayscale8;
        QTest::newRow("grey 7x3000 onto 213x131") << QSize(7, 3000) << QSize(213, 131) << QImage::Format_Grayscale8;
        QTest::newRow("grey 3000x7 onto 131x213") << QSize(3000, 7) << QSize(131, 213) << QImage::Format_Grayscale8;
        QTest::newRow("grey 16x40000 onto 255x68") << QSize(16, 40000) << QSize(255, 68) << QImage::Format_Grayscale8;
        QTest::newRow("grey 40000x16 onto 68x255") << QSize(40000, 16) << QSize(68, 255) << QImage::Format_Grayscale8;
        // Grey from 2^20 pixels on goes through the smooth scaler, as 32-bit pixels and back.
        QTest::newRow("grey 64x17000 onto 255x68") << QSize(64, 17000) << QSize(255, 68) << QImage::Format_Grayscale8;
        // Colour frames on both sides of the bound.
        QTest::newRow("1x250 onto 255x68") << QSize(1, 250) << QSize(255, 68) << QImage::Format_RGB32;
        QTest::newRow("1x300 onto 255x68") << QSize(1, 300) << QSize(255, 68) << QImage::Format_RGB32;
        QTest::newRow("300x1 onto 68x255") << QSize(300, 1) << QSize(68, 255) << QImage::Format_RGB32;
    }
    void sameAsWholeScale()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, frame);
        QFETCH(QImage::Format, format);
        const QImage source = noisePicture(picture.width(), picture.height()).convertToFormat(format);
        for (ResizeMode mode : AllModes) {
            const QImage fitted = fitFrame(source, frame.width(), frame.height(), mode);
            QCOMPARE(fitted.size(), frame);
            QCOMPARE(fitted.format(), QImage::Format_RGB32);
            const QImage whole = expectedFrame(source, frame.width(), frame.height(), mode);
            if (fitted != whole)
                QFAIL(qPrintable(QStringLiteral("mode %1 differs").arg(int(mode))));
        }
    }

    // Long frames of random shapes, grey and colour, fitted across to sizes on both sides of the
    // bound past which only the part shown is scaled: each as the whole scale gives it (past the
    // bound, of its colour copy).
    void longShapes()
    {
        QRandomGenerator random(20261215);
        int made = 0;
        while (made < 40) {
            const bool grey = random.bounded(4) != 0;
            const bool horizontal = random.bounded(2) == 0;
            const QSize frame(1 + random.bounded(255), 1 + random.bounded(255));
            const int fitted = horizontal ? frame.width() : frame.height();
            const int along = 1 + random.bounded(2 * fitted);
            const int across = 1 + random.bounded(std::min(65535, (1 << 20) / along));
            const qint64 scaledAcross = qRound64(qreal(fitted) / along * across);
            // Up to twice the bound's 16 Mi pixels, and longer across than the source.
            if (scaledAcross <= across || scaledAcross * fitted > 2 * 16 * 1024 * 1024)
                continue;
            ++made;
            const QSize picture = horizontal ? QSize(along, across) : QSize(across, along);
            const QImage source = noisePicture(picture.width(), picture.height())
                                      .convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
            const ResizeMode mode = horizontal ? FitHorizontally : FitVertically;
            if (fitFrame(source, frame.width(), frame.height(), mode) != expectedFrame(source, frame.width(), frame.height(), mode))
                QFAIL(qPrintable(QStringLiteral("%1 %2x%3 onto %4x%5 differs")
                                     .arg(grey ? QStringLiteral("grey") : QStringLiteral("colour"))
                                     .arg(picture.width()).arg(picture.height()).arg(frame.width()).arg(frame.height())));
        }
    }

    // A long grey frame is scaled only in the part shown, as a colour frame is: with the address
    // space capped far below its whole scale's size, it is still made, as its colour copy.
    void cappedAddressSpace()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer needs more address space than the cap leaves");
#else
        QImage grey(1, 65000, QImage::Format_Grayscale8);
        for (int y = 0; y < grey.height(); ++y)
            grey.scanLine(y)[0] = uchar(y * 7);
        const QImage colour = fitFrame(grey.convertToFormat(QImage::Format_RGB32), 244, 68, FitHorizontally);
        QVERIFY(!colour.isNull());

        QFile statm(QStringLiteral("/proc/self/statm"));
        QVERIFY(statm.open(QIODevice::ReadOnly));
        const qint64 used = statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
        QVERIFY(used > 0);
        rlimit before;
        QCOMPARE(getrlimit(RLIMIT_AS, &before), 0);
        rlimit capped = before;
        capped.rlim_cur = rlim_t(used) + (rlim_t(1) << 30);
        if (before.rlim_cur != RLIM_INFINITY && before.rlim_cur < capped.rlim_cur)
            QSKIP("the address space is capped tighter already");
        QCOMPARE(setrlimit(RLIMIT_AS, &capped), 0);
        const QImage fitted = fitFrame(grey, 244, 68, FitHorizontally);
        setrlimit(RLIMIT_AS, &before);
        QCOMPARE(fitted, colour);
#endif
    }

    // Qt's smooth scaler takes its working tables with new, which throws where memory runs out:
    // the frame is then one that cannot be made, whether the picture is scaled whole or in part,
    // never a crash.
    void scalerMemoryRunsOut_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<int>("mode");
        QTest::newRow("long grey, fitted across") << QSize(1, 66000) << QImage::Format_Grayscale8 << int(FitHorizontally);
        QTest::newRow("long colour, fitted down") << QSize(66000, 1) << QImage::Format_RGB32 << int(FitVertically);
        QTest::newRow("scaled whole, fitted across") << QSize(200, 50000) << QImage::Format_RGB32 << int(FitHorizontally);
    }
    void scalerMemoryRunsOut()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("Qt's scaler is built without clean-up for exceptions: what it took before the failure stays "
              "taken, which the leak checker reports");
#endif
        QFETCH(QSize, picture);
        QFETCH(QImage::Format, format);
        QFETCH(int, mode);
        const QImage source = noisePicture(picture.width(), picture.height()).convertToFormat(format);
        QImage frame;
        {
            failNewFrom.store(4096);
            const auto restore = qScopeGuard([] { failNewFrom.store(0); });
            frame = fitFrame(source, 255, 255, ResizeMode(mode));
        }
        QVERIFY(frame.isNull());
        QVERIFY(!fitFrame(source, 255, 255, ResizeMode(mode)).isNull());
    }

    // One pixel wide or high and 65,000 long: whole, such a picture scaled to the canvas's width
    // (or height) would take gigabytes. Every mode makes the frame, with the picture on it.
    void extremeShapes_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("frame");
        QTest::newRow("1x65000 onto 244x68") << QSize(1, 65000) << QSize(244, 68);
        QTest::newRow("65000x1 onto 244x68") << QSize(65000, 1) << QSize(244, 68);
        QTest::newRow("1x65000 onto 255x255") << QSize(1, 65000) << QSize(255, 255);
        QTest::newRow("65000x1 onto 255x255") << QSize(65000, 1) << QSize(255, 255);
    }
    void extremeShapes()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, frame);
        QImage white(picture, QImage::Format_RGB32);
        white.fill(Qt::white);
        for (ResizeMode mode : AllModes) {
            const QImage fitted = fitFrame(white, frame.width(), frame.height(), mode);
            QCOMPARE(fitted.size(), frame);
            bool blackOutside = false;
            const QRect area = brightArea(fitted, &blackOutside);
            QVERIFY2(!area.isEmpty(), qPrintable(QStringLiteral("mode %1 lost the picture").arg(int(mode))));
            QVERIFY(blackOutside);
        }
        // Fitted to the long side, the picture is thinner than a line: it shows as one line.
        const bool tall = picture.height() > picture.width();
        bool blackOutside = false;
        const QImage line = fitFrame(white, frame.width(), frame.height(), tall ? FitVertically : FitHorizontally);
        QCOMPARE(brightArea(line, &blackOutside),
                 tall ? QRect((frame.width() - 1) / 2, 0, 1, frame.height()) : QRect(0, (frame.height() - 1) / 2, frame.width(), 1));
    }

    // A picture that could not be made is no frame: never a black canvas passed off as one.
    void nullPicture()
    {
        for (ResizeMode mode : AllModes)
            QVERIFY(fitFrame(QImage(), 244, 68, mode).isNull());
    }

    // A grey picture that loads but can not be made 32-bit (here: wider than 32-bit pixels allow,
    // as a large one is when memory runs out) gives no frame in any mode that needs it whole,
    // centred ones included. Fitted down, only the part shown is made 32-bit: that frame is made.
    void pictureNotConverted()
    {
        QImage grey(67108864, 1, QImage::Format_Grayscale8);
        QVERIFY(!grey.isNull());
        grey.fill(200);
        QVERIFY(centerOnCanvas(grey, 244, 68, Qt::black).isNull());
        for (ResizeMode mode : AllModes) {
            const QImage fitted = fitFrame(grey, 244, 68, mode);
            if (mode != FitVertically)
                QVERIFY2(fitted.isNull(), qPrintable(QStringLiteral("mode %1").arg(int(mode))));
        }
        const QImage down = fitFrame(grey, 244, 68, FitVertically);
        QCOMPARE(down.size(), QSize(244, 68));
        for (int y = 0; y < 68; ++y)
            for (int x = 0; x < 244; ++x)
                QCOMPARE(down.pixel(x, y), qRgb(200, 200, 200));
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
