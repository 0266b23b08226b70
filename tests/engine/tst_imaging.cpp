/*
 * Drives the image loader and the 16-bit compositor through drive a:, which initTestCase maps to a
 * temporary flash folder. Test files are written there under lower-case names by write, then
 * loaded by module path and compared pixel by pixel. Malformed, oversized, linked and non-regular
 * files must be refused with the stated status and leave no pixel buffer. The PNG helpers build
 * files byte by byte, so a header can claim a size that its data does not back. Fill and composite
 * checks run on TestCanvas surfaces and compare their rows and guard check with the rows written
 * by hand.
 */
#include "gfxfile.h"
#include "gfximaging.h"
#include "testcanvas.h"

#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <random>

#include <sys/stat.h>

namespace {

// Background of the destination canvases; a pixel that still holds it was not written.
constexpr uint16_t kInk = 0x8421;

// A source whose opaque pixels name their place: red = column, green = row.
TestCanvas numberedSource(uint32_t width, uint32_t height)
{
    // x << 10 puts the column in the red field and y << 5 the row in the green field, so both must
    // stay below 32 or the fields overlap; 0x8000 makes every pixel opaque and therefore never
    // zero.
    TestCanvas source(width, height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            source.setValue(x, y, 0x8000 | (x << 10) | (y << 5));
    return source;
}

struct FreePixels
{
    // Frees only the buffer the loader allocated, because the GfxImage itself lives on the stack;
    // a Loaded holder releases it even when a failing QCOMPARE returns from the test early.
    void operator()(GfxImage *image) const { gfxFree(image->pixels); }
};
using Loaded = std::unique_ptr<GfxImage, FreePixels>;

// A picture whose pixels differ from their neighbours, with a transparent column when alpha.
QImage pattern(int width, int height, bool alpha)
{
    // Red and blue are masked to 0xF8 and green to 0xFC, the bits RGB565 keeps, so no bit below
    // the kept ones can change the converted value; with alpha, column 0 has alpha 0 and the other
    // columns have alpha 200 to 249.
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x * 40) & 0xF8, (y * 60) & 0xFC, ((x + y) * 24) & 0xF8,
                                       alpha && x == 0 ? 0 : 200 + x % 50));
    return image;
}

quint32 crc32(const QByteArray &bytes)
{
    // Reflected CRC-32 as PNG chunks use; 0 - (crc & 1) is all ones only when the low bit is set,
    // so the polynomial is XORed in only then.
    quint32 crc = 0xFFFFFFFF;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

QByteArray pngChunk(const char *kind, const QByteArray &body)
{
    QByteArray length, crc;
    // QDataStream writes big-endian by default, as PNG needs for the length and CRC; the CRC
    // covers the chunk type and body, not the length.
    QDataStream(&length, QIODevice::WriteOnly) << quint32(body.size());
    QDataStream(&crc, QIODevice::WriteOnly) << crc32(kind + body);
    return length + kind + body + crc;
}

// A PNG of 8-bit channels (colour type 2 RGB, 6 RGBA) with the given picture data.
QByteArray craftedPng(quint32 width, quint32 height, quint8 colourType, const QByteArray &data)
{
    QByteArray header;
    // IHDR body: width, height, bit depth 8, the colour type, then compression, filter and
    // interlace method, all 0.
    QDataStream(&header, QIODevice::WriteOnly) << width << height << quint8(8) << colourType << quint8(0)
                                               << quint8(0) << quint8(0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", data)
           + pngChunk("IEND", QByteArray());
}

// A sound PNG that claims a huge picture, with a few bytes of picture data.
QByteArray hugePng() { return craftedPng(100000, 100000, 6, QByteArray(16, '\0')); }

// An opaque square PNG built without holding its pixels as a picture: each row has one colour,
// red from the row number, blue full.
QByteArray rowColouredPng(quint32 side)
{
    // Each raw scanline starts with filter byte 0 and then holds three bytes per pixel; green
    // stays 0 from the initial fill.
    const qsizetype rowBytes = 1 + 3 * qsizetype(side);
    QByteArray raw(rowBytes * side, '\0');
    for (quint32 y = 0; y < side; ++y) {
        char *row = raw.data() + y * rowBytes;
        for (quint32 x = 0; x < side; ++x) {
            row[1 + 3 * x] = char(y & 0xF8);
            row[3 + 3 * x] = char(0xF8);
        }
    }
    // qCompress puts the length before the zlib stream that PNG wants.
    return craftedPng(side, side, 2, qCompress(raw).mid(4));
}

} // namespace

class TestImaging : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadsFiles_data();
    void loadsFiles();
    void refusesBadFiles_data();
    void refusesBadFiles();
    void bootLogoNeedsNoDrive();
    void pictureAtTheSizeCap();
    void fillRectClips_data();
    void fillRectClips();
    void compositeCopiesOpaquePixelsOnly();
    void compositeBlendsEachChannel_data();
    void compositeBlendsEachChannel();
    void compositeMatchesTheChannelRuleAtEveryOpacity();
    void compositeClipsWithoutWrapping_data();
    void compositeClipsWithoutWrapping();
    void compositeReadsAtTheSourceRowLength();

private:
    // Writes a file into drive a: and returns its module path, or an empty path on failure.
    QString write(const QString &name, const QByteArray &bytes);
    QString write(const QString &name, const QImage &image, const char *format);

    QTemporaryDir m_dir;
};

void TestImaging::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath("flash/pics"));
    QVERIFY(QDir(m_dir.path()).mkpath("sd"));
    // initTestCase also runs at the end of bootLogoNeedsNoDrive, so every step must survive a
    // second run: mkpath accepts existing folders, and the FIFO is created only when absent
    // because mkfifo fails on an existing path.
    if (!QFileInfo::exists(m_dir.filePath("flash/pipe.png")))
        QCOMPARE(mkfifo(QFile::encodeName(m_dir.filePath("flash/pipe.png")).constData(), 0600), 0);
    // The first root is what a: paths resolve to, which write relies on; every later load from a:
    // needs this call to have succeeded.
    QCOMPARE(setDriveRoots(QFile::encodeName(m_dir.filePath("flash")).constData(),
                           QFile::encodeName(m_dir.filePath("sd")).constData()),
             uint32_t(GFX_OK));
}

QString TestImaging::write(const QString &name, const QByteArray &bytes)
{
    // A short write counts as failure too, so a caller never gets a path to a partial file.
    QFile file(m_dir.filePath("flash/" + name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return "a:" + name;
}

QString TestImaging::write(const QString &name, const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 100 keeps the JPEG loss as small as the writer allows.
    if (!image.save(&buffer, format, 100))
        return QString();
    return write(name, bytes);
}

void TestImaging::loadsFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<uint>("pixelFormat");

    // The expected format follows alpha: pictures with an alpha channel load as ARGB8888, opaque
    // ones as RGB565.
    QTest::newRow("png with alpha") << "pics/alpha.png" << pattern(5, 3, true) << QByteArray("PNG")
                                    << uint(GFX_PIXFMT_ARGB8888);
    QTest::newRow("opaque png, odd width") << "opaque.png" << pattern(3, 4, false) << QByteArray("PNG")
                                           << uint(GFX_PIXFMT_RGB565);
    QTest::newRow("bmp") << "plain.bmp" << pattern(7, 2, false) << QByteArray("BMP") << uint(GFX_PIXFMT_RGB565);
    QTest::newRow("jpeg") << "photo.jpg" << pattern(16, 8, false) << QByteArray("JPEG")
                          << uint(GFX_PIXFMT_RGB565);
    // Width or height 8192 loads here, while refusesBadFiles_data expects 8193 to be refused, so
    // these rows sit right at the limit.
    QTest::newRow("widest") << "wide.png" << pattern(8192, 1, true) << QByteArray("PNG")
                            << uint(GFX_PIXFMT_ARGB8888);
    QTest::newRow("highest") << "high.png" << pattern(1, 8192, false) << QByteArray("PNG")
                             << uint(GFX_PIXFMT_RGB565);
    // Module paths are folded to lower case; so are the files the designer copies in.
    QTest::newRow("upper-case path") << "CASE.PNG" << pattern(2, 2, false) << QByteArray("PNG")
                                     << uint(GFX_PIXFMT_RGB565);
}

void TestImaging::loadsFiles()
{
    QFETCH(QString, name);
    QFETCH(QImage, picture);
    QFETCH(QByteArray, format);
    QFETCH(uint, pixelFormat);

    if (format == "JPEG" && !QImageWriter::supportedImageFormats().contains("jpeg"))
        QSKIP("no JPEG support in this Qt");
    // The file is stored under the lower-cased name but loaded under the name as given; only the
    // upper-case row makes the two differ.
    QVERIFY(!write(name.toLower(), picture, format.constData()).isEmpty());
    // Non-zero first member and null pixels, so the checks below see only what the loader itself
    // wrote.
    GfxImage image{7, 0, 0, 0, nullptr};
    QCOMPARE(gfxImage_LoadFile(("a:" + name).toUtf8().constData(), &image), uint32_t(GFX_OK));
    Loaded owner(&image);
    QCOMPARE(image.reserved, 0u);
    QCOMPARE(int(image.width), picture.width());
    QCOMPARE(int(image.height), picture.height());
    QCOMPARE(image.pixelFormat, pixelFormat);
    // Packed size is width × height × 4 for format value 2, otherwise × 2; for the 3 × 4 opaque
    // PNG that is 24 bytes.
    QCOMPARE(gfxImage_ByteSize(&image), size_t(picture.width()) * picture.height() * (pixelFormat == 2 ? 4 : 2));
    if (format == "JPEG")
        return;   // lossy: only the form is checked
    // Rows back to back, without the padding a decoder may keep.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb want = picture.pixel(x, y);
            if (pixelFormat == GFX_PIXFMT_ARGB8888) {
                // Exact equality with QRgb values shows ARGB8888 pixels keep Qt's 0xAARRGGBB order
                // without premultiplying; column 0, with alpha 0, must keep its colour as well.
                QCOMPARE(static_cast<const uint32_t *>(image.pixels)[y * picture.width() + x], uint32_t(want));
            } else {
                // Truncating conversion that keeps the top 5 bits of red, 6 of green and 5 of
                // blue.
                const uint16_t rgb565 = uint16_t((qRed(want) >> 3) << 11 | (qGreen(want) >> 2) << 5 | qBlue(want) >> 3);
                QCOMPARE(static_cast<const uint16_t *>(image.pixels)[y * picture.width() + x], rgb565);
            }
        }
}

void TestImaging::refusesBadFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<uint>("status");

    // These write calls run while the data table is built, so the files exist before
    // refusesBadFiles runs.
    QTest::newRow("8193 wide") << write("toowide.png", pattern(8193, 1, false), "PNG") << uint(GFX_ERR_GFX_SIZE);
    QTest::newRow("8193 high") << write("toohigh.png", pattern(1, 8193, true), "PNG") << uint(GFX_ERR_GFX_SIZE);
    // Sixteen bytes of data cannot fill such a picture, so only a check of the header can produce
    // the size status.
    QTest::newRow("header claims 100000 x 100000") << write("huge.png", hugePng()) << uint(GFX_ERR_GFX_SIZE);
    // Content that no decoder accepts is reported with the same status as a missing file.
    QTest::newRow("not a picture") << write("text.png", QByteArray("just some text\n")) << uint(GFX_ERR_FILE_NOT_FOUND);
    QTest::newRow("truncated png") << write("cut.png", QByteArray("\x89PNG\r\n\x1a\n", 8))
                                   << uint(GFX_ERR_FILE_NOT_FOUND);
    QTest::newRow("empty file") << write("empty.png", QByteArray()) << uint(GFX_ERR_FILE_NOT_FOUND);
    QTest::newRow("missing") << "a:nothere.png" << uint(GFX_ERR_FILE_NOT_FOUND);
    QTest::newRow("a folder") << "a:pics" << uint(GFX_ERR_FILE_NOT_FOUND);
    // A pipe nobody writes to would block the open.
    QTest::newRow("a pipe") << "a:pipe.png" << uint(GFX_ERR_FILE_NOT_FOUND);
    // The path climbs out of the drive and back into the flash folder, where loadsFiles has
    // already written opaque.png, and is still refused: no path may leave the drive root, even to
    // reach an existing file.
    QTest::newRow("outside the drive") << "a:../flash/opaque.png" << uint(GFX_ERR_FILE_NOT_FOUND);
    // A picture outside the drive, reached through a link to its folder or to itself.
    const QString outside = m_dir.filePath("outside");
    QVERIFY(QDir().mkpath(outside));
    QVERIFY(pattern(2, 2, false).save(outside + "/away.png", "PNG"));
    // Both links point outside the drive; the loader must not follow a link to a folder or to a
    // file.
    QVERIFY(QFile::link(outside, m_dir.filePath("flash/elsewhere")));
    QVERIFY(QFile::link(outside + "/away.png", m_dir.filePath("flash/linked.png")));
    QTest::newRow("in a linked folder") << "a:elsewhere/away.png" << uint(GFX_ERR_FILE_NOT_FOUND);
    QTest::newRow("a link") << "a:/linked.png" << uint(GFX_ERR_FILE_NOT_FOUND);
    QTest::newRow("empty path") << "" << uint(GFX_ERR_FILE_NOT_FOUND);
    // The boot-logo name does not load through the file call; only gfxImage_LoadBootLogo yields
    // that picture.
    QTest::newRow("boot logo is no file") << "HVBOOTLOGO" << uint(GFX_ERR_FILE_NOT_FOUND);
}

void TestImaging::refusesBadFiles()
{
    QFETCH(QString, path);
    QFETCH(uint, status);

    GfxImage image{0, 0, 0, 0, nullptr};
    QCOMPARE(gfxImage_LoadFile(path.toUtf8().constData(), &image), uint32_t(status));
    QVERIFY(!image.pixels);
    // Every row also checks the memory loader, once with bytes that are no picture and once with a
    // null, zero-length buffer; both report not found and leave pixels null.
    QCOMPARE(gfxImage_LoadMemory(reinterpret_cast<const uint8_t *>("junk"), 4, &image), uint32_t(GFX_ERR_FILE_NOT_FOUND));
    QCOMPARE(gfxImage_LoadMemory(nullptr, 0, &image), uint32_t(GFX_ERR_FILE_NOT_FOUND));
    QVERIFY(!image.pixels);
}

void TestImaging::bootLogoNeedsNoDrive()
{
    // With both roots empty, setDriveRoots reports a storage error and no drive is usable, yet the
    // boot logo still loads as 480 × 128 ARGB8888.
    QCOMPARE(setDriveRoots("", ""), uint32_t(GFX_ERR_STORAGE));
    GfxImage image{0, 0, 0, 0, nullptr};
    QCOMPARE(gfxImage_LoadBootLogo(&image), uint32_t(GFX_OK));
    Loaded owner(&image);
    QCOMPARE(int(image.width), 480);
    QCOMPARE(int(image.height), 128);
    QCOMPARE(image.pixelFormat, uint32_t(GFX_PIXFMT_ARGB8888));
    const auto *pixels = static_cast<const uint32_t *>(image.pixels);
    QCOMPARE(qAlpha(pixels[0]), 0);                 // transparent corner
    // Rows are packed at the 480-pixel width, so index 30 * 480 + 176 is row 30, column 176.
    QCOMPARE(qAlpha(pixels[30 * 480 + 176]), 255);  // opaque letter
    // Restores the roots cleared by the first line; every later test loads from a: and depends on
    // them.
    initTestCase();
}

// A picture of the cap's size needs more than Qt's default decode budget; the budget given to it
// is its own, and a picture one pixel beyond the cap is refused from its header alone.
void TestImaging::pictureAtTheSizeCap()
{
    // allocationLimit is Qt's process-wide decode budget; the loader may change it for a large
    // picture but must restore it, which both later comparisons check.
    const int budget = QImageReader::allocationLimit();
    // The file is built row by row without a QImage, so the test never holds a full-size decoded
    // picture next to the loader's.
    QVERIFY(!write("cap.png", rowColouredPng(GFX_IMAGE_MAX_SIZE)).isEmpty());
    GfxImage image{0, 0, 0, 0, nullptr};
    QCOMPARE(gfxImage_LoadFile("a:cap.png", &image), uint32_t(GFX_OK));
    Loaded owner(&image);
    QCOMPARE(uint32_t(image.width), GFX_IMAGE_MAX_SIZE);
    QCOMPARE(uint32_t(image.height), GFX_IMAGE_MAX_SIZE);
    QCOMPARE(image.pixelFormat, uint32_t(GFX_PIXFMT_RGB565));
    const auto *pixels = static_cast<const uint16_t *>(image.pixels);
    // First, middle and last rows and columns stand for the whole picture, since each pixel of row
    // y is (y & 0xF8) << 8 | 0x1F; at row 1234, 1234 & 0xF8 = 0xD0 gives 0xD01F.
    for (const uint32_t y : {0u, 1234u, GFX_IMAGE_MAX_SIZE - 1})
        for (const uint32_t x : {0u, 4321u, GFX_IMAGE_MAX_SIZE - 1})
            QCOMPARE(pixels[size_t(y) * GFX_IMAGE_MAX_SIZE + x], uint16_t((y & 0xF8) << 8 | 0x1F));
    QCOMPARE(QImageReader::allocationLimit(), budget);

    // Only the header is there: nothing is decoded for a picture beyond the cap.
    const quint32 beyond = GFX_IMAGE_MAX_SIZE + 1;
    QVERIFY(!write("beyond.png", craftedPng(beyond, beyond, 2, QByteArray(16, '\0'))).isEmpty());
    GfxImage refused{0, 0, 0, 0, nullptr};
    QCOMPARE(gfxImage_LoadFile("a:beyond.png", &refused), uint32_t(GFX_ERR_GFX_SIZE));
    QVERIFY(!refused.pixels);
    QCOMPARE(QImageReader::allocationLimit(), budget);
}

void TestImaging::fillRectClips_data()
{
    QTest::addColumn<uint>("x");
    QTest::addColumn<uint>("y");
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("height");
    QTest::addColumn<QStringList>("rows");

    // gfxFillRect fills width columns by height rows from (x, y), cut at the right and bottom
    // edges of the 6 × 4 canvas; note that it fills w columns, not the w + 1 of gfxFillRoundRect.
    QTest::newRow("inside") << 1u << 1u << 3u << 2u
                            << QStringList{"......", ".###..", ".###..", "......"};
    QTest::newRow("past the corner") << 4u << 2u << 9u << 9u
                                     << QStringList{"......", "......", "....##", "....##"};
    // Unsigned 2 + 0xFFFFFFFF wraps to 1 and 3 + 0xFFFFFFFE to 1; the expected rows show the fill
    // clipped to the canvas, not an end that lies before the start.
    QTest::newRow("sizes that would wrap") << 2u << 3u << 0xFFFFFFFFu << 0xFFFFFFFEu
                                           << QStringList{"......", "......", "......", "..####"};
    // A start at x = 6 on a 6-wide canvas is already outside, so nothing is drawn.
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
    // Only pixels with 0x8000 set are copied; 0x0000 and 0x7FFF are skipped, so the destination
    // keeps kInk under them.
    source.setValue(0, 0, 0x8000 | 0x7C00);
    source.setValue(2, 0, 0x0000);
    source.setValue(1, 1, 0x7FFF);   // colour without the opaque bit: skipped
    source.setValue(2, 1, 0x801F);
    TestCanvas destination(5, 4, kInk);

    // Source (0, 0) lands on destination (1, 1) and source (2, 1) on (3, 2): every source pixel
    // moves by the target position.
    gfxCompositeImage(source.surface(), 3, 2, destination.surface(), 1, 1, 255);
    QCOMPARE(destination.value(1, 1), 0xFC00u);
    QCOMPARE(destination.value(3, 2), 0x801Fu);
    for (auto [x, y] : {std::pair{2, 1}, {3, 1}, {1, 2}, {2, 2}, {0, 0}, {4, 3}})
        QCOMPARE(destination.value(x, y), uint32_t(kInk));

    TestCanvas untouched(5, 4, kInk);
    // Opacity 0, height 0 and a negative height each leave the destination as it was.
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
    // Each expected result carries 0x8000, even where the destination pixel had it clear.
    QTest::newRow("transparent destination turns opaque") << 0x801Fu << 0x001Fu << 1u << 0x801Fu;
    // Truncation pulls white down even at opacity 1: 31 * 254 / 255 = 30.88 gives 30.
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

// Random rows of opaque runs and gaps, at every opacity: the result is the per-channel rule
// pixel by pixel, whichever way the compositor walks the row.
void TestImaging::compositeMatchesTheChannelRuleAtEveryOpacity()
{
    // The fixed seed repeats the same pixels after a failure; one source pixel in three lacks the
    // opaque bit, and destination pixels get random alpha bits too.
    std::mt19937 random(20261214);
    const uint32_t width = 97, height = 5;
    for (uint32_t opacity = 1; opacity <= 255; ++opacity) {
        // The destination is 3 wider and 2 taller, and the source lands at (2, 1), so columns 0, 1
        // and 99 and rows 0 and 6 lie outside it and must stay unchanged.
        TestCanvas source(width, height), destination(width + 3, height + 2);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                source.setValue(x, y, uint16_t(random()) | (random() % 3 ? 0x8000 : 0));
        for (uint32_t y = 0; y < height + 2; ++y)
            for (uint32_t x = 0; x < width + 3; ++x)
                destination.setValue(x, y, uint16_t(random()));
        // Copy taken before compositing, because each expected value starts from the original
        // destination pixel.
        TestCanvas before(width + 3, height + 2);
        for (uint32_t y = 0; y < height + 2; ++y)
            for (uint32_t x = 0; x < width + 3; ++x)
                before.setValue(x, y, destination.value(x, y));

        gfxCompositeImage(source.surface(), width, height, destination.surface(), 2, 1, uint8_t(opacity));
        for (uint32_t y = 0; y < height + 2; ++y) {
            for (uint32_t x = 0; x < width + 3; ++x) {
                uint32_t expected = before.value(x, y);
                // The && order matters: x - 2 and y - 1 are unsigned and are compared only once x
                // >= 2 and y >= 1 hold, so no wrapped value counts as inside.
                const bool inside = x >= 2 && y >= 1 && y - 1 < height && x - 2 < width;
                if (inside && (source.value(x - 2, y - 1) & 0x8000)) {
                    const uint32_t s = source.value(x - 2, y - 1), d = expected;
                    auto channel = [&](int shift) {
                        return ((((s >> shift) & 31) * opacity + ((d >> shift) & 31) * (255 - opacity)) / 255) << shift;
                    };
                    expected = 0x8000 | channel(10) | channel(5) | channel(0);
                }
                // QFAIL names the opacity and position of the first mismatch, which one QCOMPARE
                // per pixel would not.
                if (destination.value(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("opacity %1 at (%2, %3)").arg(opacity).arg(x).arg(y)));
            }
        }
    }
}

void TestImaging::compositeClipsWithoutWrapping_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<uint>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QStringList>("rows");

    // The offsets say where source (0, 0) lands; at (-2, -1), only source columns 2-3 of rows 1-2
    // fall on the canvas, at destination columns 0-1 of rows 0-1.
    QTest::newRow("up and left") << -2 << -1 << 4u << 3 << QStringList{"##....", "##....", "......", "......"};
    QTest::newRow("down and right") << 4 << 2 << 4u << 3 << QStringList{"......", "......", "....##", "....##"};
    QTest::newRow("far away") << -100 << 90 << 4u << 3 << QStringList(4, "......");
    // Sizes beyond the source are cut to its 4 × 3 pixels, not read past its end.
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
    // The loop below depends on numberedSource pixels never being zero, so a zero destination
    // pixel means undrawn, and on each drawn pixel naming its own source column and row.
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
    // Only a 2 × 2 corner of the 5-wide source is drawn, so source rows must be stepped by 5:
    // destination (1, 2) takes source (0, 1), the sixth pixel, where a step of the drawn width 2
    // would read the third, source (2, 0).
    gfxCompositeImage(source.surface(), 2, 2, destination.surface(), 1, 1, 255);
    QCOMPARE(destination.rows(), (QStringList{"....", ".##.", ".##.", "...."}));
    QCOMPARE(destination.value(1, 2), source.value(0, 1));
    QCOMPARE(destination.value(2, 2), source.value(1, 1));
}

QTEST_MAIN(TestImaging)
#include "tst_imaging.moc"
