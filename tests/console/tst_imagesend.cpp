// Image send: the command field checks, grey conversion and run-length compression, the chunked
// writes of the sender thread against a writer that fails or is held while the sender stops; the
// packet port lent to a writer on another thread; then the window on a pty against the simulated
// module, which takes the raw block after the command.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "commandlist.h"
#include <thread>

#include "consoleconnect.h"
#include "hvpacketinterface.h"
#include "imagedata.h"
#include "latepipepeer.h"
#include "mainwindow.h"
#include "pngdump.h"
#include "sendimagethread.h"
#include "serialdrain.h"
#include "simmodule.h"
#include "testpackets.h"

// Stands in for the lent port: takes each chunk into a buffer, and can be told to fail a chunk
// (a failed write lets its first 100 bytes out) or to hold one until released. It runs on the
// sender's thread: read its buffer and chunk list once the sender has finished.
class ChunkWriter
{
public:
    // Every byte the writer let out, in order; after a failed chunk only its first 100 bytes are
    // here, so the content stays a prefix of the image.
    QByteArray written;
    // The length asked for in each call, failed and held calls included; its size before the
    // append is the zero-based index of the chunk being written.
    QList<int> chunkSizes;
    // Zero-based index of the chunk to fail; -1 fails none.
    int failAtChunk = -1;
    // Zero-based index of the chunk to hold until released; -1 holds none.
    int holdAtChunk = -1;
    // Set on the sender's thread just before the hold, so the test thread can poll it while the
    // sender waits.
    std::atomic<bool> holding { false };
    // The held chunk waits here for one permit, at most 30 seconds, so a test that never releases
    // still ends.
    QSemaphore released;

    // The callback captures this writer, so the writer must outlive every sender that calls it.
    SendImageThread::ChunkWrite function()
    {
        return [this](const char *bytes, int length, qint64 *count) {
            // The hold comes before the bytes are taken, so a stop issued while holding still
            // finds this chunk written in full once it is released.
            if (chunkSizes.size() == holdAtChunk) {
                holding = true;
                released.tryAcquire(1, 30000);
            }
            const bool ok = chunkSizes.size() != failAtChunk;
            // A failed chunk lets out min(length, 100) bytes: a 256-byte chunk leaves 100, an
            // 88-byte last chunk leaves all 88 and still reports failure.
            const QByteArray out(bytes, ok ? length : std::min(length, 100));
            chunkSizes.append(length);
            written += out;
            *count = out.size();
            return ok;
        };
    }
};

// The window with its file and question boxes answered by the test.
class ImageWindow : public MainWindow
{
    Q_OBJECT

public:
    // Each dialog hook is replaced by a lambda that records title and text joined by a bar and
    // returns the canned answer, so no box opens and tests compare the recorded strings.
    ImageWindow()
    {
        showWarning = [this](const QString &title, const QString &text) { warnings.append(title + '|' + text); };
        askOpenFileName = [this](const QString &title, const QString &filter) {
            fileBoxes.append(title + '|' + filter);
            return fileToOffer;
        };
        askOkCancel = [this](const QString &title, const QString &text) {
            questions.append(title + '|' + text);
            return answerOk;
        };
    }

    // Refusals show up here as the title Error... followed by the message, which is how the tests
    // match them.
    QStringList warnings;
    QStringList fileBoxes;
    QStringList questions;
    // The path the file box returns; the cancelled refusal row leaves it unset.
    QString fileToOffer;
    // The OK/Cancel answer; false makes the window see Cancel.
    bool answerOk = true;
};

class TestImageSend : public QObject
{
    Q_OBJECT

private slots:
    void fields913_data();
    void fields913();
    void fields071_data();
    void fields071();
    void expectedSize071_data();
    void expectedSize071();
    void pictureFileNames();
    void grey_data();
    void grey();
    void greyRowOrder();
    void compress_data();
    void compress();
    void compressRoundTrip();
    void linkSpeed_data();
    void linkSpeed();
    void transfer_data();
    void transfer();
    void stopEndsTransfer();
    void window913_data();
    void window913();
    void window913Refusals_data();
    void window913Refusals();
    void window071_data();
    void window071();
    void pipeNeverWaits_data();
    void pipeNeverWaits();
    void chunkSizeByPort_data();
    void chunkSizeByPort();
    void packetsWaitForTheImage();
    void windowHeldUp();
    void silentPeer();
    void writeFailure();
    void closeDuringSend_data();
    void closeDuringSend();
    void windowGoesDuringSend();
    void lentPortOrder();
    void lentPortTakenBack_data();
    void lentPortTakenBack();

private:
    // Starts a sender and waits for its result.
    static QList<QVariant> runTransfer(SendImageThread *thread);
};

// Data bytes are 2, option, x, y, width, height, as bytes913 builds them. The region must fit x +
// w up to 244 and y + h up to 68: 200 + 44 passes, 200 + 45 fails.
void TestImageSend::fields913_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");
    const QString length = QStringLiteral("Packet length must be 6 bytes.");
    const QString dimensions = QStringLiteral("Invalid image dimensions.");
    QTest::newRow("whole screen") << QByteArray("\x02\x00\x00\x00\xF4\x44", 6) << QString();
    QTest::newRow("x + w = 244") << QByteArray("\x02\x00\xC8\x00\x2C\x01", 6) << QString();
    QTest::newRow("x + w = 245") << QByteArray("\x02\x00\xC8\x00\x2D\x01", 6) << dimensions;
    QTest::newRow("y + h = 69") << QByteArray("\x02\x00\x00\x3C\x01\x09", 6) << dimensions;
    // An empty region must still start on the screen: x 245 fails with width 0, while x 244 and y
    // 68 with zero size pass.
    QTest::newRow("x = 245, empty") << QByteArray("\x02\x00\xF5\x00\x00\x00", 6) << dimensions;
    QTest::newRow("corner, empty") << QByteArray("\x02\x04\xF4\x44\x00\x00", 6) << QString();
    // The sums are taken without 8-bit wrap, so 255 + 255 is refused rather than read as a small
    // value.
    QTest::newRow("bytes do not wrap") << QByteArray("\x02\x00\xFF\xFF\xFF\xFF", 6) << dimensions;
    // Only exactly 6 bytes pass the length check; a short and a long packet both get the length
    // message.
    QTest::newRow("5 bytes") << QByteArray("\x02\x00\x00\x00\x01", 5) << length;
    QTest::newRow("7 bytes") << QByteArray("\x02\x00\x00\x00\x01\x01\x00", 7) << length;
}

void TestImageSend::fields913()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    QCOMPARE(checkImage913Fields(makePacket(0x28, data)), message);
}

// Builds the 18-byte full form of the 71 command: byte 0 is 3, byte 9 the format, bytes 10-11 the
// width and 12-13 the height, both little-endian, the rest zero.
static QByteArray full071(int format, int width, int height)
{
    QByteArray data(18, 0);
    data[0] = 3;
    data[9] = char(format);
    data[10] = char(width & 0xFF);
    data[11] = char(width >> 8);
    data[12] = char(height & 0xFF);
    data[13] = char(height >> 8);
    return data;
}

// The limit is 2048 inclusive. Byte order matters: 0x0801 read little-endian is 2049 and refused,
// while 0x0108 is 264 and passes.
void TestImageSend::fields071_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");
    const QString over = QStringLiteral("Image width or height is over the maximum of 2048 pixels");
    QTest::newRow("full, largest") << full071(5, 2048, 2048) << QString();
    QTest::newRow("full, width little-endian 2049") << full071(0, 0x0801, 10) << over;
    QTest::newRow("full, height 2049") << full071(4, 10, 2049) << over;
    QTest::newRow("full, width 0x0108") << full071(1, 0x0108, 1) << QString();
    QTest::newRow("full, format 6") << full071(6, 10, 10) << QStringLiteral("Invalid image format.");
    // Format 9 and width 3000 are both bad, yet the size message comes, so the size is checked
    // before the format.
    QTest::newRow("size before format") << full071(9, 3000, 10) << over;
    // A 6-byte packet starting with 3 is the reload form, whose other bytes are not checked here.
    QTest::newRow("reload form, anything") << QByteArray("\x03\xFF\xFF\xFF\xFF\xFF", 6) << QString();
    QTest::newRow("17 bytes") << full071(0, 1, 1).left(17) << QStringLiteral("Packet length must be 18 bytes.");
    // Empty data is not taken for the reload form; it gets the 18-byte length message.
    QTest::newRow("no data") << QByteArray() << QStringLiteral("Packet length must be 18 bytes.");
}

void TestImageSend::fields071()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    QCOMPARE(checkImage071Fields(makePacket(0x2A, data)), message);
}

// Format 0 has one bit per pixel with the bit remainder dropped: 10 x 10 is 100 bits, 12 bytes; 7
// pixels give 0. Formats 1 to 4 use 1, 2, 2 and 4 bytes a pixel, so 2048 x 2048 x 4 is 16777216;
// format 5 has no fixed size, -1.
void TestImageSend::expectedSize071_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<qint64>("size");
    QTest::newRow("1 bit, remainder dropped") << 0 << 10 << 10 << qint64(12);
    QTest::newRow("1 bit, 7 pixels") << 0 << 7 << 1 << qint64(0);
    QTest::newRow("grey") << 1 << 10 << 10 << qint64(100);
    QTest::newRow("RGB565") << 2 << 10 << 10 << qint64(200);
    QTest::newRow("ARGB1555") << 3 << 10 << 10 << qint64(200);
    QTest::newRow("ARGB8888, largest") << 4 << 2048 << 2048 << qint64(16777216);
    QTest::newRow("whole file has none") << 5 << 10 << 10 << qint64(-1);
}

void TestImageSend::expectedSize071()
{
    QFETCH(int, format);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(qint64, size);
    QCOMPARE(image071ExpectedSize(format, width, height), size);
}

void TestImageSend::pictureFileNames()
{
    // The suffix test ignores case and looks only at the last suffix, for png, jpg, jpeg and bmp.
    for (const char *name : { "picture.PNG", "/tmp/a.JPeg", "b.jpg", "c.bmp" })
        QVERIFY2(isPictureFileName(QLatin1String(name)), name);
    // A bare "png", a .png that is not the last suffix, a directory named .png and a gif all fail.
    for (const char *name : { "a.raw", "png", "a.png.raw", "a.gif", "/tmp/x.png/raw.bin" })
        QVERIFY2(!isPictureFileName(QLatin1String(name)), name);
}

void TestImageSend::grey_data()
{
    // Expected grey values per pure channel; the alpha row shows a fully transparent pixel
    // converts as its colour.
    QTest::addColumn<QRgb>("pixel");
    QTest::addColumn<int>("grey");
    QTest::newRow("white") << qRgb(255, 255, 255) << 255;
    QTest::newRow("black") << qRgb(0, 0, 0) << 0;
    QTest::newRow("red") << qRgb(255, 0, 0) << 87;
    QTest::newRow("green") << qRgb(0, 255, 0) << 127;
    QTest::newRow("blue") << qRgb(0, 0, 255) << 39;
    QTest::newRow("mixed") << qRgb(10, 20, 30) << 18;
    QTest::newRow("alpha is ignored") << qRgba(200, 100, 50, 0) << 126;
}

void TestImageSend::grey()
{
    QFETCH(QRgb, pixel);
    QFETCH(int, grey);
    // A one-pixel ARGB32 image, so the result must be exactly one grey byte.
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, pixel);
    QCOMPARE(greyImageBytes(image), QByteArray(1, char(grey)));
}

// Byte y * w + x is pixel (x, y), whatever the picture's own format.
void TestImageSend::greyRowOrder()
{
    // Pixel (x, y) gets value 10 * (y * 3 + x + 1), so row-major order yields 10, 20 up to 60, the
    // expected string.
    QImage image(3, 2, QImage::Format_RGB888);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const int v = 10 * (y * 3 + x + 1);
            image.setPixel(x, y, qRgb(v, v, v));
        }
    QCOMPARE(greyImageBytes(image), QByteArray("\x0A\x14\x1E\x28\x32\x3C"));
    // Indexed, grey and one-bit pictures still yield one byte a pixel, six for this 3 x 2 image.
    for (QImage::Format format : { QImage::Format_Indexed8, QImage::Format_Grayscale8, QImage::Format_Mono })
        QCOMPARE(greyImageBytes(image.convertToFormat(format)).size(), 6);
}

void TestImageSend::compress_data()
{
    // Rows show the encoding: a run of 5 to 255 equal bytes becomes 0x04, count, value; shorter
    // runs are copied, and a copied 0x04 becomes 0x08.
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");
    const char v = 0x41;
    QTest::newRow("empty") << QByteArray() << QByteArray();
    // 300 equal bytes become a run of 255 then a run of 45 (0x2D).
    QTest::newRow("300 equal") << QByteArray(300, v) << QByteArray("\x04\xFF\x41\x04\x2D\x41");
    // Four 0x04 bytes are too few for a run, so each is copied as 0x08; five form a run that keeps
    // 0x04 as its value.
    QTest::newRow("4 times 0x04") << QByteArray(4, 4) << QByteArray("\x08\x08\x08\x08");
    QTest::newRow("5 times 0x04") << QByteArray(5, 4) << QByteArray("\x04\x05\x04");
    QTest::newRow("4 equal are copied") << QByteArray(4, v) << QByteArray(4, v);
    QTest::newRow("255 equal") << QByteArray(255, v) << QByteArray("\x04\xFF\x41");
    // 256 equal bytes give a run of 255 and one copied byte; 259 give four copied bytes; 260 leave
    // 5, enough for a second run.
    QTest::newRow("256 equal") << QByteArray(256, v) << QByteArray("\x04\xFF\x41\x41");
    QTest::newRow("259 equal") << QByteArray(259, v) << QByteArray("\x04\xFF\x41\x41\x41\x41\x41");
    QTest::newRow("260 equal") << QByteArray(260, v) << QByteArray("\x04\xFF\x41\x04\x05\x41");
    QTest::newRow("runs and literals") << QByteArray("ab") + QByteArray(6, 'c') + QByteArray("\x04\x04" "d")
                                       << QByteArray("ab\x04\x06" "c\x08\x08" "d");
    // Zero is an ordinary value: seven zeros form a run, the trailing 0x04 is copied as 0x08; the
    // explicit length 4 is needed because the run holds a zero byte.
    QTest::newRow("zero bytes") << QByteArray(7, 0) + QByteArray(1, 0x04)
                                << QByteArray("\x04\x07\x00\x08", 4);
}

void TestImageSend::compress()
{
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    // The buffer is sized to the input and prefilled with 0xEE; only the first n bytes are
    // compared, so an empty input must return 0.
    QByteArray result(in.size(), '\xEE');
    const int n = image913Compress(reinterpret_cast<const uint8_t *>(in.constData()), int(in.size()),
        reinterpret_cast<uint8_t *>(result.data()));
    QCOMPARE(result.left(n), out);
}

// Random buffers rich in runs decode back to themselves, except that a 0x04 copied as a literal
// reads as 0x08; the output never grows past the input.
void TestImageSend::compressRoundTrip()
{
    // The fixed seed makes the 500 rounds repeatable; pieces of 1 to 299 bytes of one of five
    // values produce runs of every length, over 255 included.
    QRandomGenerator random(7);
    for (int round = 0; round < 500; ++round) {
        QByteArray in;
        const int pieces = random.bounded(40);
        for (int p = 0; p < pieces; ++p)
            in += QByteArray(random.bounded(1, 300), char("\x00\x04\x08\xFF\x41"[random.bounded(5)]));
        // The output has 8 bytes of room past the input, yet the check below still demands that n
        // never exceeds the input size.
        QByteArray out(in.size() + 8, '\0');
        const int n = image913Compress(reinterpret_cast<const uint8_t *>(in.constData()), int(in.size()),
            reinterpret_cast<uint8_t *>(out.data()));
        QVERIFY(n <= in.size());
        QByteArray decoded;
        // Decoder for the format: 0x04 is followed by count and value, any other byte stands for
        // itself; a 0x04 without two bytes after it fails the check.
        for (int i = 0; i < n;) {
            if (out[i] == 0x04) {
                QVERIFY(i + 2 < n);
                decoded += QByteArray(uint8_t(out[i + 1]), out[i + 2]);
                i += 3;
            } else {
                decoded += out[i++];
            }
        }
        // Runs must expand back to the exact input length before the byte comparison.
        QCOMPARE(decoded.size(), in.size());
        for (int i = 0; i < in.size(); ++i)
            QVERIFY(decoded[i] == in[i] || (in[i] == 0x04 && decoded[i] == 0x08));
    }
}

void TestImageSend::linkSpeed_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("chunk");
    // Paths naming ttyUSB, ttyACM or a USB vendor id are rated 12000000 whatever the baud; the
    // match is case-sensitive, so ttyusb0 and ptys keep the baud.
    QTest::newRow("USB adapter") << "/dev/ttyUSB0" << 9600 << 12000000 << 8192;
    QTest::newRow("CDC-ACM") << "/dev/ttyACM3" << 115200 << 12000000 << 8192;
    QTest::newRow("vendor id") << "\\\\?\\usb#vid_4e1c&pid_0002" << 9600 << 12000000 << 8192;
    QTest::newRow("serial at 115200") << "/dev/ttyS0" << 115200 << 115200 << 256;
    QTest::newRow("serial at 9600") << "/dev/ttyS0" << 9600 << 9600 << 256;
    QTest::newRow("case matters") << "/dev/ttyusb0" << 19200 << 19200 << 256;
    QTest::newRow("pty") << "/dev/pts/3" << 115200 << 115200 << 256;
}

void TestImageSend::linkSpeed()
{
    QFETCH(QString, path);
    QFETCH(int, baud);
    QFETCH(int, speed);
    QFETCH(int, chunk);
    QCOMPARE(imageLinkSpeed(path, baud), speed);
    QCOMPARE(imageChunkSize(speed), chunk);
    // The chunk size switches above 200000: that speed still gives 256, one more gives 8192.
    QCOMPARE(imageChunkSize(200000), 256);
    QCOMPARE(imageChunkSize(200001), 8192);
}

QList<QVariant> TestImageSend::runTransfer(SendImageThread *thread)
{
    // The spy exists before start, so the emission is caught even if the thread finishes at once.
    QSignalSpy done(thread, &SendImageThread::complete);
    thread->start();
    // complete is the sender's last act, on its own thread, and may come before any wait here
    // begins: once the thread has ended, the spy holds it.
    if (!thread->wait(20000))
        return {};
    // The arguments of the first emission: the result and the count of bytes sent; a timeout
    // returns an empty list, which fails the size check.
    return done.value(0);
}

void TestImageSend::transfer_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("failAt");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QList<int>>("chunks");
    // Chunk size follows the speed: 600 bytes at 9600 go as 256, 256, 88; 20000 at 12000000 as
    // 8192, 8192, 3616; zero bytes make no write and still succeed.
    QTest::newRow("one slow chunk") << 100 << 115200 << -1 << true << 100 << QList<int> { 100 };
    QTest::newRow("slow chunks") << 600 << 9600 << -1 << true << 600 << QList<int> { 256, 256, 88 };
    QTest::newRow("fast chunks") << 20000 << 12000000 << -1 << true << 20000 << QList<int> { 8192, 8192, 3616 };
    QTest::newRow("nothing to send") << 0 << 115200 << -1 << true << 0 << QList<int> {};
    // Failing chunk 1 counts 256 + 100 = 356 and writes no third chunk; failing the 88-byte last
    // chunk lets all 600 out but reports failure.
    QTest::newRow("failed write, part counts") << 600 << 115200 << 1 << false << 356 << QList<int> { 256, 256 };
    QTest::newRow("failed last write") << 600 << 115200 << 2 << false << 600 << QList<int> { 256, 256, 88 };
}

void TestImageSend::transfer()
{
    QFETCH(int, size);
    QFETCH(int, speed);
    QFETCH(int, failAt);
    QFETCH(bool, result);
    QFETCH(int, sent);
    QFETCH(QList<int>, chunks);

    QByteArray image(size, Qt::Uninitialized);
    // A position-dependent pattern, so that bytes out of order or from the wrong chunk would fail
    // the content check.
    for (int i = 0; i < size; ++i)
        image[i] = char(i * 7 + i / 256);
    ChunkWriter writer;
    writer.failAtChunk = failAt;
    // No parent, so the test deletes the sender itself after it has finished.
    auto *thread = new SendImageThread(nullptr, image, speed, writer.function());
    const QList<QVariant> completion = runTransfer(thread);
    delete thread;
    QCOMPARE(completion.size(), 2);
    QCOMPARE(completion.at(0).toBool(), result);
    QCOMPARE(completion.at(1).toInt(), sent);
    QCOMPARE(writer.chunkSizes, chunks);
    // What the writer took must equal the first sent bytes of the image.
    QCOMPARE(writer.written, image.left(sent));
}

// A stop while a chunk is being written ends the transfer after that chunk: the chunk counts,
// and no later one is written.
void TestImageSend::stopEndsTransfer()
{
    ChunkWriter writer;
    // The fourth chunk (index 3) is held; 100000 bytes at 115200 go in 256-byte chunks, so many
    // chunks remain when the stop comes.
    writer.holdAtChunk = 3;
    auto *thread = new SendImageThread(nullptr, QByteArray(100000, 'x'), 115200, writer.function());
    QSignalSpy done(thread, &SendImageThread::complete);
    thread->start();
    // Waits until the sender is inside the fourth write, so the stop lands mid-chunk.
    QTRY_VERIFY(writer.holding.load());
    thread->stop();
    // Released only after the stop: the held write then completes, and its 256 bytes are among the
    // 4 * 256 counted.
    writer.released.release();
    QVERIFY(thread->wait(5000));
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.first().at(0).toBool(), false);
    QCOMPARE(done.first().at(1).toInt(), 4 * 256);
    QCOMPARE(writer.chunkSizes.size(), 4);
    QCOMPARE(int(writer.written.size()), 4 * 256);
    delete thread;
}

// --- the window on a pty ---------------------------------------------------------------------

static const QString Version913 = QStringLiteral("HVX913:h1.0,f1.4");
static const QString Version071 = QStringLiteral("HVX071D5:h1.0,f1.1");

// Connects the window and waits until the module is identified.
static bool identify(MainWindow *window, SimModule *module, const QString &version)
{
    // Fails at once if the console cannot connect, otherwise waits up to 10 seconds for the info
    // field to show exactly the version.
    if (!connectConsole(window, module))
        return false;
    auto *info = widgetNamed<QLineEdit>(window, "moduleInfoLE");
    return QTest::qWaitFor([&] { return info->text() == version; }, 10000);
}

// Types the data as escapes on the packet tab and presses Send for the command's first row.
static bool sendTyped(MainWindow *window, uint8_t command, const QByteArray &data)
{
    // The first row whose item data maps to the command is chosen.
    auto *list = widgetNamed<QComboBox>(window, "packetTypeCB");
    for (int row = 0; row < list->count(); ++row) {
        if (commandForItemData(list->itemData(row).toInt()) != command)
            continue;
        list->setCurrentIndex(row);
        QString text;
        for (const char c : data)
            text += QStringLiteral("\\%1").arg(uint8_t(c), 3, 10, QLatin1Char('0'));
        widgetNamed<QLineEdit>(window, "packetDataLE")->setText(text);
        widgetNamed<QPushButton>(window, "packetSendPB")->click();
        return true;
    }
    // False when no row carries the command, so callers can tell a missing row from a refused
    // send.
    return false;
}

// Waits until the window's image sender, if one was started, has finished and gone. A running
// event loop hands the chunks over as fast as the window takes them.
static bool senderGone(MainWindow *window)
{
    // Taken once: with no sender the pointer is null and the wait ends at once; otherwise it turns
    // null when the sender object is deleted, within 30 seconds.
    const QPointer<SendImageThread> sender = window->findChild<SendImageThread *>();
    return QTest::qWaitFor([&] { return sender.isNull(); }, 30000);
}

// The newest raw-data row of the packet log: direction, type and length; empty when none.
static QStringList rawDataRow(MainWindow *window)
{
    // Scans from the top and returns columns 2, 3 and 4 of the first row whose column 3 reads
    // raw-data.
    auto *table = window->findChild<QTableWidget *>();
    for (int row = 0; table && row < table->rowCount(); ++row)
        if (table->item(row, 3) && table->item(row, 3)->text() == QLatin1String("raw-data"))
            return { table->item(row, 2)->text(), table->item(row, 3)->text(), table->item(row, 4)->text() };
    return {};
}

static bool logHasRow(MainWindow *window, const QString &firstCell)
{
    // True when any row's first cell equals the text.
    auto *table = window->findChild<QTableWidget *>();
    for (int row = 0; table && row < table->rowCount(); ++row)
        if (table->item(row, 0) && table->item(row, 0)->text() == firstCell)
            return true;
    return false;
}

static QStringList logRow(MainWindow *window, int row)
{
    // Every cell of the row, with an empty string for a missing item; empty list when there is no
    // table.
    auto *table = window->findChild<QTableWidget *>();
    QStringList cells;
    for (int c = 0; table && c < table->columnCount(); ++c)
        cells.append(table->item(row, c) ? table->item(row, c)->text() : QString());
    return cells;
}

// Grey pixels with flat areas, single 0x04 bytes and a ramp, so that both the runs and the
// literals of the compression are crossed.
static QByteArray testPixels(int width, int height)
{
    // The left half is all 0x04, giving runs; on the right, (x + y) % 3 == 0 puts lone 0x04 bytes
    // between values of (11x + 7y) & 0xFF.
    QByteArray grey;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grey += char(x < width / 2 ? 0x04 : ((x + y) % 3 == 0 ? 0x04 : (x * 11 + y * 7) & 0xFF));
    return grey;
}

static QByteArray bytes913(int option, int x, int y, int width, int height)
{
    // Each value is cut to a byte by the char conversion.
    const char data[] = { 2, char(option), char(x), char(y), char(width), char(height) };
    return QByteArray(data, sizeof data);
}

static QByteArray randomBytes(int count, unsigned seed)
{
    // The same seed gives the same bytes; all 256 values can occur.
    QRandomGenerator random(seed);
    QByteArray bytes(count, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

static QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    // Aborts the whole test run if the file cannot be written in full; returns the full path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

void TestImageSend::window913_data()
{
    // Bit 4 of the option selects compression: 0x03 lacks it, 0xFF has it. Width 0 with height 7
    // gives no pixels and an empty raw file.
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("picture, plain") << true << 0 << 10 << 10;
    QTest::newRow("picture, compressed") << true << 4 << 40 << 20;
    QTest::newRow("raw, plain, other option bits") << false << 0x03 << 30 << 5;
    QTest::newRow("raw, compressed, whole screen") << false << 0xFF << 244 << 68;
    QTest::newRow("empty image, empty file") << false << 0 << 0 << 7;
}

void TestImageSend::window913()
{
    QFETCH(bool, picture);
    QFETCH(int, option);
    QFETCH(int, width);
    QFETCH(int, height);
    QTemporaryDir dir;
    const QByteArray grey = testPixels(width, height);
    ImageWindow window;
    if (picture) {
        // The grey bytes drawn as grey RGB pixels and saved as PNG; the expected wire bytes assume
        // the window turns them back into the same grey values.
        QImage image(width, height, QImage::Format_RGB32);
        for (int i = 0; i < grey.size(); ++i)
            image.setPixel(i % width, i / width, qRgb(uint8_t(grey[i]), uint8_t(grey[i]), uint8_t(grey[i])));
        window.fileToOffer = dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(image.save(window.fileToOffer));
    } else {
        window.fileToOffer = writeFile(dir, QStringLiteral("image.raw"), grey);
    }

    SimModule module(Version913);
    QVERIFY(identify(&window, &module, Version913));
    const QByteArray command = bytes913(option, 0, 0, width, height);
    QVERIFY(sendTyped(&window, 0x28, command));
    QVERIFY(senderGone(&window));
    QCOMPARE(window.warnings.join(QLatin1Char('\n')), QString());
    QCOMPARE(window.fileBoxes,
        QStringList { "Select an image file|Images (*.bmp *.xpm *.jpg *.jpeg *.png);; Raw Image (*.raw)" });

    // The expected bytes: plain grey, or grey compressed by the same function; the strict shrink
    // proves the compressed path really ran.
    QByteArray wire = grey;
    if (option & 4) {
        // Room for the compressed output, which never grows past the input.
        wire.resize(grey.size());
        wire.truncate(image913Compress(
            reinterpret_cast<const uint8_t *>(grey.constData()), int(grey.size()), reinterpret_cast<uint8_t *>(wire.data())));
        QVERIFY(wire.size() < grey.size());
    }
    // The command as typed, then every byte of the image and nothing else.
    QTRY_VERIFY(module.receivedBytes().endsWith(SimModule::frame(0x28, command) + wire));
    // An empty image leaves no raw block, though the log row below still shows a length of 0.
    if (!grey.isEmpty()) {
        QTRY_COMPARE(module.rawBlocks().completeCount(), 1);
        const SimRawBlock block = module.rawBlocks().blocks().last();
        QCOMPARE(block.after.data, command);
        QCOMPARE(block.bytes, wire);
        if (option & 4) {
            // Decoded by the module, which reads a lone 0x08 as the escaped 0x04: only a lone
            // pixel of grey 8 comes out changed.
            QCOMPARE(block.pixels.size(), grey.size());
            for (int i = 0; i < grey.size(); ++i)
                QVERIFY(block.pixels[i] == grey[i] || (grey[i] == 8 && block.pixels[i] == 4));
        }
    }
    QCOMPARE(rawDataRow(&window), (QStringList { "outgoing", "raw-data", QString::number(wire.size()) }));
    // No busy cursor is left behind once the send has ended.
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    if (QTest::currentDataTag() == QLatin1String("picture, compressed")) {
        window.resize(1220, 775);
        // The log gathers its repaints and the resize lays the window out anew: grab once the
        // log paints again and the layout has settled.
        auto *log = widgetNamed<QTableWidget>(&window, "packetFlowTW");
        QTRY_VERIFY(log->updatesEnabled());
        // Pending layout requests are handled before the grab, so the screenshot shows the new
        // size.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(!saveScreenshot(&window, QStringLiteral("quillon_image_send_log")).isEmpty());
    }
}

void TestImageSend::window913Refusals_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("file"); // "png" a 10 x 10 picture, a number: a raw file of that size
    QTest::addColumn<bool>("fileBox");
    QTest::addColumn<QString>("warning");
    // The 5-byte and off-screen commands are refused before any file box opens.
    QTest::newRow("5 bytes") << bytes913(0, 0, 0, 10, 10).left(5) << "png" << false
                             << "Packet length must be 6 bytes.";
    QTest::newRow("off the screen") << bytes913(0, 200, 0, 45, 10) << "png" << false << "Invalid image dimensions.";
    QTest::newRow("picture of another size")
        << bytes913(0, 0, 0, 11, 10) << "png" << true
        << "Image size sepcified in command options does not match loaded image size. Not sending packet.";
    // A 10 x 10 raw file must be exactly 100 bytes; 99 and 101 are refused, with or without the
    // compression bit.
    QTest::newRow("raw file too short") << bytes913(0, 0, 0, 10, 10) << "99" << true
                                        << "Could not open file, or file is not the correct size. Not sending packet.";
    QTest::newRow("raw file too long") << bytes913(4, 0, 0, 10, 10) << "101" << true
                                       << "Could not open file, or file is not the correct size. Not sending packet.";
    QTest::newRow("missing file") << bytes913(0, 0, 0, 10, 10) << "missing" << true
                                  << "Could not open file, or file is not the correct size. Not sending packet.";
    // With no file offered the box counts as cancelled: no warning and nothing sent.
    QTest::newRow("cancelled") << bytes913(0, 0, 0, 10, 10) << "" << true << "";
}

void TestImageSend::window913Refusals()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, file);
    QFETCH(bool, fileBox);
    QFETCH(QString, warning);
    QTemporaryDir dir;
    ImageWindow window;
    if (file == QLatin1String("png")) {
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::gray);
        window.fileToOffer = dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(image.save(window.fileToOffer));
    } else if (file == QLatin1String("missing")) {
        window.fileToOffer = dir.filePath(QStringLiteral("gone.raw"));
    } else if (!file.isEmpty()) {
        // A raw file of that many bytes.
        window.fileToOffer = writeFile(dir, QStringLiteral("image.raw"), QByteArray(file.toInt(), 'x'));
    }
    SimModule module(Version913);
    QVERIFY(identify(&window, &module, Version913));
    QVERIFY(sendTyped(&window, 0x28, command));
    QCOMPARE(window.fileBoxes.size(), fileBox ? 1 : 0);
    QCOMPARE(window.warnings, warning.isEmpty() ? QStringList() : QStringList { "Error...|" + warning });
    // No sender object was created for a refused command.
    QVERIFY(!window.findChild<SendImageThread *>());
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    // Whatever follows the version request was sent after the refusal: nothing.
    window.refreshModuleInfo();
    // Identification sent one version request and the refresh adds a second, so a count of 2 means
    // the refresh frame has arrived.
    QTRY_COMPARE(module.frameCount(1), 2);
    QCOMPARE(module.frameCount(0x28), 0);
}

void TestImageSend::window071_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<bool>("answerOk");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("warning"); // empty: the file is sent
    // Warning column: empty means the file is sent, "cancel" means the answer was Cancel and
    // nothing is sent or shown, anything else is the expected error.
    const QString plain = QStringLiteral("Warning|Format specified in the packet does not match selected file type");
    const QString five = QStringLiteral("Warning|Format specified in the packet (=5) does not match selected file type");
    const QByteArray reload("\x03\x00\x00\x00\x00\x00", 6);
    QTest::newRow("grey 10x10") << full071(1, 10, 10) << "image.raw" << 100 << true << "" << "";
    // 10 x 10 one-bit pixels need 12 bytes; 13 are refused with both sizes in the message.
    QTest::newRow("1 bit 10x10, 12 bytes") << full071(0, 10, 10) << "image.bin" << 12 << true << "" << "";
    QTest::newRow("1 bit 10x10, 13 bytes")
        << full071(0, 10, 10) << "image.bin" << 13 << true << ""
        << "Selected file size (13 bytes) does not match expected file size calculated from image dimensions & "
           "format (12 bytes).";
    QTest::newRow("whole picture file") << full071(5, 10, 10) << "picture.PNG" << 5000 << true << "" << "";
    // Format 5 with a name that is not a picture asks the question naming the format; a raw format
    // with a picture name asks the plain one.
    QTest::newRow("whole file, not a picture, OK")
        << full071(5, 10, 10) << "picture.dat" << 300 << true << five << "";
    QTest::newRow("whole file, not a picture, Cancel")
        << full071(5, 10, 10) << "picture.dat" << 300 << false << five << "cancel";
    QTest::newRow("raw format, picture file, OK") << full071(1, 10, 10) << "picture.png" << 100 << true << plain << "";
    QTest::newRow("raw format, picture file, Cancel")
        << full071(1, 10, 10) << "picture.png" << 100 << false << plain << "cancel";
    // The reload limit is 262144 bytes, 256 * 1024; one byte more is refused, an empty file
    // passes.
    QTest::newRow("reload, largest") << reload << "image.img" << 262144 << true << "" << "";
    QTest::newRow("reload, too large")
        << reload << "image.img" << 262145 << true << "" << "Image data size is over the maximum of 256 kBytes";
    QTest::newRow("reload, empty file") << reload << "image.img" << 0 << true << "" << "";
    // Seven bytes are not the reload form; only exactly 6 are, so the 18-byte message comes.
    QTest::newRow("7 bytes") << reload + QByteArray(1, 0) << "image.img" << 10 << true << ""
                             << "Packet length must be 18 bytes.";
}

void TestImageSend::window071()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, fileName);
    QFETCH(int, fileSize);
    QFETCH(bool, answerOk);
    QFETCH(QString, question);
    QFETCH(QString, warning);
    QTemporaryDir dir;
    ImageWindow window;
    window.answerOk = answerOk;
    // Random bytes hold frames by chance; the module must take them as image data all the same.
    const QByteArray file = randomBytes(fileSize, 71);
    window.fileToOffer = writeFile(dir, fileName, file);
    SimModule module(Version071);
    QVERIFY(identify(&window, &module, Version071));
    QVERIFY(sendTyped(&window, 0x2A, command));
    QVERIFY(senderGone(&window));
    QCOMPARE(window.questions, question.isEmpty() ? QStringList() : QStringList { question });

    if (!warning.isEmpty()) {
        QCOMPARE(window.warnings, warning == QLatin1String("cancel") ? QStringList() : QStringList { "Error...|" + warning });
        window.refreshModuleInfo();
        QTRY_COMPARE(module.frameCount(1), 2);
        QCOMPARE(module.frameCount(0x2A), 0);
        return;
    }
    QCOMPARE(window.warnings.join(QLatin1Char('\n')), QString());
    QByteArray sent = command;
    // The window writes the file size into the command, four bytes little-endian from byte 2 in
    // the reload form or byte 14 in the full form; 100 bytes give 64 00 00 00.
    const int sizeAt = command.size() == 6 ? 2 : 14;
    for (int i = 0; i < 4; ++i)
        sent[sizeAt + i] = char(fileSize >> (8 * i));
    // The framed command, then the file raw, with nothing between them.
    QTRY_VERIFY(module.receivedBytes().endsWith(SimModule::frame(0x2A, sent) + file));
    if (fileSize > 0) {
        QTRY_COMPARE(module.rawBlocks().completeCount(), 1);
        QCOMPARE(module.rawBlocks().blocks().last().bytes, file);
    }
    QCOMPARE(rawDataRow(&window), (QStringList { "outgoing", "raw-data", QString::number(fileSize) }));
}

// The chosen file is opened only when it is a regular file, and without waiting: a pipe that
// nobody writes to would hold the window for ever. The image command is not sent.
void TestImageSend::pipeNeverWaits_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("warning");
    const QString notAFile
        = QStringLiteral("Could not open input file.\n\nIt is a pipe (FIFO), not a regular file.");
    // The 913 command reports its general file message, the 71 forms say plainly the file is a
    // pipe.
    QTest::newRow("913") << Version913 << 0x28 << bytes913(0, 0, 0, 10, 10) << "picture.png"
                         << "Could not open file, or file is not the correct size. Not sending packet.";
    QTest::newRow("071, whole picture file")
        << Version071 << 0x2A << full071(5, 10, 10) << "picture.png" << notAFile;
    QTest::newRow("071, reload") << Version071 << 0x2A << QByteArray("\x03\x00\x00\x00\x00\x00", 6)
                                 << "image.img" << notAFile;
}

void TestImageSend::pipeNeverWaits()
{
    QFETCH(QString, version);
    QFETCH(int, command);
    QFETCH(QByteArray, data);
    QFETCH(QString, fileName);
    QFETCH(QString, warning);
    QTemporaryDir dir;
    ImageWindow window;
    SimModule module(version);
    QVERIFY(identify(&window, &module, version));
    window.fileToOffer = dir.filePath(fileName);
    // A FIFO is made at the offered path with a five-second peer behind it.
    LatePipePeer peer(window.fileToOffer, std::chrono::seconds(5));
    QVERIFY(peer.isValid());
    QElapsedTimer clock;
    clock.start();
    QVERIFY(sendTyped(&window, uint8_t(command), data));
    // The send must return within one second, far below the peer's five, so the window cannot have
    // waited on it.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    QCOMPARE(window.warnings, QStringList { "Error...|" + warning });
    QVERIFY(!window.findChild<SendImageThread *>());
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    // Whatever follows the version request was sent after the refusal: nothing.
    window.refreshModuleInfo();
    QTRY_COMPARE(module.frameCount(1), 2);
    QCOMPARE(module.frameCount(uint8_t(command)), 0);
}

void TestImageSend::chunkSizeByPort_data()
{
    // The baud column is the object name of the radio button to check.
    QTest::addColumn<QString>("link"); // a name for the module's device, or empty
    QTest::addColumn<QString>("baud");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("chunk");
    QTest::newRow("pty at 115200") << "" << "baud115200RB" << 115200 << 256;
    QTest::newRow("pty at 9600") << "" << "baud9600RB" << 9600 << 256;
    // A link named like a USB or CDC-ACM device pointing at the pty makes the path rule give
    // 12000000 and 8192-byte chunks even at 9600 or 19200.
    QTest::newRow("USB adapter at 9600") << "ttyUSB7" << "baud9600RB" << 12000000 << 8192;
    QTest::newRow("CDC-ACM at 19200") << "ttyACM7" << "baud19200RB" << 12000000 << 8192;
}

void TestImageSend::chunkSizeByPort()
{
    QFETCH(QString, link);
    QFETCH(QString, baud);
    QFETCH(int, speed);
    QFETCH(int, chunk);
    QTemporaryDir dir;
    SimModule module(Version071);
    QString path = module.devicePath();
    if (!link.isEmpty()) {
        path = dir.filePath(link);
        // The link leads to the pty, so the bytes still reach the module.
        QVERIFY(QFile::link(module.devicePath(), path));
    }
    ImageWindow window;
    const QByteArray file = randomBytes(20000, 3);
    window.fileToOffer = writeFile(dir, QStringLiteral("image.img"), file);
    widgetNamed<QRadioButton>(&window, baud.toLatin1().constData())->setChecked(true);
    chooseConsolePort(&window, path);
    QTRY_COMPARE_WITH_TIMEOUT(widgetNamed<QLineEdit>(&window, "moduleInfoLE")->text(), Version071, 10000);
    // Six bytes of 3: the reload form, sending the whole 20000-byte file.
    QVERIFY(sendTyped(&window, 0x2A, QByteArray(6, 3)));
    auto *sender = window.findChild<SendImageThread *>();
    QVERIFY(sender);
    // Read from the sender found right after the click.
    QCOMPARE(sender->linkSpeed(), speed);
    QCOMPARE(sender->chunkSize(), chunk);
    QVERIFY(senderGone(&window));
    QTRY_VERIFY(module.receivedBytes().endsWith(file));
    QCOMPARE(window.warnings.join(QLatin1Char('\n')), QString());
}

// Takes the raw bytes slowly (a pause after each read), or stops reading once it has taken a
// number of them, until released.
class SlowPeer
{
public:
    // The handler runs once for each read the module makes and adds its bytes to taken; after
    // stallAfter bytes it blocks up to 30 seconds, otherwise it pauses pauseMs. A negative
    // stallAfter never stalls.
    void install(SimModule *module, int pauseMs, qint64 stallAfter = -1)
    {
        module->setRawHandler([this, pauseMs, stallAfter](const QByteArray &bytes) {
            taken += bytes.size();
            if (stallAfter >= 0 && taken >= stallAfter)
                released.tryAcquire(1, 30000);
            else
                QThread::msleep(pauseMs);
        });
    }
    // 1000 permits: the stalled read returns and later reads past the threshold take a permit each
    // instead of waiting, as long as permits last.
    void release() { released.release(1000); }
    // Written on the module's side and read by the test thread.
    std::atomic<qint64> taken { 0 };

private:
    QSemaphore released;
};

// The 71 command in its reload form.
static const QByteArray Reload071(6, 3);

// Starts a 71 reload of the file on an identified window and waits until the module has taken
// `until` bytes of it.
static bool startSend(ImageWindow *window, SlowPeer *peer, const QByteArray &file,
    const QTemporaryDir &dir, qint64 until)
{
    window->fileToOffer = writeFile(dir, QStringLiteral("image.img"), file);
    // False when no command row exists or the module has not taken `until` bytes within 10
    // seconds.
    return sendTyped(window, 0x2A, Reload071) && QTest::qWaitFor([&] { return peer->taken.load() >= until; }, 10000);
}

static int sentOfTotal(const QStringList &warnings, int total)
{
    // Matches only the exact total; the capture is the count that left.
    const QRegularExpression pattern(
        QStringLiteral("^Error...\\|Image data not sent completely: (\\d+) of %1 bytes sent\\.$").arg(total));
    for (const QString &warning : warnings) {
        const QRegularExpressionMatch match = pattern.match(warning);
        if (match.hasMatch())
            return match.captured(1).toInt();
    }
    // -1 when no warning reports an incomplete send.
    return -1;
}

// While the raw bytes are on their way, no packet may slip in between them.
void TestImageSend::packetsWaitForTheImage()
{
    QTemporaryDir dir;
    SlowPeer peer;
    SimModule module(Version071);
    ImageWindow window;
    const QByteArray file = randomBytes(100000, 9);
    QVERIFY(identify(&window, &module, Version071));
    // A 10 ms pause after each read keeps the 100000 bytes on the line for a while.
    peer.install(&module, 10);
    window.fileToOffer = writeFile(dir, QStringLiteral("image.img"), file);
    QVERIFY(sendTyped(&window, 0x2A, Reload071));
    // Waits until 20000 bytes are taken, so the sender is mid-transfer when the packet is tried.
    QTRY_VERIFY(peer.taken.load() >= 20000);
    QVERIFY(window.findChild<SendImageThread *>());
    // The packet is refused while the image is going out, and the top row of the log reports the
    // failed send.
    QVERIFY(!window.sendPacket(makePacket(0x00, "ping")));
    QCOMPARE(logRow(&window, 0).last(), QStringLiteral("ERROR - DATA SEND FAILED!"));
    QVERIFY(senderGone(&window));
    QCOMPARE(window.warnings.join(QLatin1Char('\n')), QString());
    QTRY_VERIFY(module.receivedBytes().endsWith(file));
    // Once the sender is gone, packets are accepted again.
    QVERIFY(window.sendPacket(makePacket(0x00, "ping")));
}

// The window is held up while the image goes out: the sender writes on without it, every byte
// arrives after the command, and the next packet follows the image.
void TestImageSend::windowHeldUp()
{
    QTemporaryDir dir;
    ImageWindow window;
    const QByteArray file = randomBytes(5000, 4);
    window.fileToOffer = writeFile(dir, QStringLiteral("image.img"), file);
    SimModule module(Version071);
    QVERIFY(identify(&window, &module, Version071));
    QVERIFY(sendTyped(&window, 0x2A, Reload071));
    // Blocks the GUI thread with no event loop for 1.5 seconds, while the sender keeps writing on
    // its own thread.
    QTest::qSleep(1500);
    QVERIFY(senderGone(&window));
    QCOMPARE(window.warnings.join(QLatin1Char('\n')), QString());
    QCOMPARE(rawDataRow(&window), (QStringList { "outgoing", "raw-data", "5000" }));

    // The reload command as sent, with 5000 = 0x1388 written little-endian from byte 2.
    const QByteArray command("\x03\x03\x88\x13\x00\x00", 6);
    window.refreshModuleInfo();
    // Command frame, the whole file, then the version request: no other byte in between.
    QTRY_VERIFY(module.receivedBytes().endsWith(
        SimModule::frame(0x2A, command) + file + SimModule::frame(0x01, QByteArray())));
}

// The image bytes the module took after the command frame.
static QByteArray imageBytesReceived(const SimModule &module, const QByteArray &file)
{
    const QByteArray received = module.receivedBytes();
    // The start is found by the file's first 64 bytes; everything from there on is returned, later
    // frames included, or nothing if not found.
    const qsizetype start = received.indexOf(file.left(64));
    return start < 0 ? QByteArray() : received.mid(start);
}

// A module that stops reading: the transfer ends with the count that left, the port stays open
// and no byte of the failed transfer reaches the module later.
void TestImageSend::silentPeer()
{
    QTemporaryDir dir;
    SlowPeer peer;
    SimModule module(Version071);
    ImageWindow window;
    const QByteArray file = randomBytes(200000, 8);
    QVERIFY(identify(&window, &module, Version071));
    // No pause, but reading stops after 1000 bytes.
    peer.install(&module, 0, 1000);
    QVERIFY(startSend(&window, &peer, file, dir, 1000));
    QVERIFY(senderGone(&window));
    // The reported count must be at least what the module took and less than the total.
    const int sent = sentOfTotal(window.warnings, 200000);
    QVERIFY2(sent >= 1000 && sent < 200000, qPrintable(window.warnings.join('\n')));
    QCOMPARE(rawDataRow(&window), (QStringList { "outgoing", "raw-data", QString::number(sent) }));
    QVERIFY(logHasRow(&window, QStringLiteral("Image data not sent completely: %1 of 200000 bytes sent.").arg(sent)));
    // A stalled module does not close the port.
    QCOMPARE(widgetNamed<QLabel>(&window, "statusL")->text(), QStringLiteral("COM port open"));

    // What the module reads once it reads again: the bytes that left, then the next packet.
    peer.release();
    window.refreshModuleInfo();
    QTRY_VERIFY(module.receivedBytes().endsWith(SimModule::frame(0x01, QByteArray())));
    // The four bytes dropped at the end are taken as the version request checked just above.
    const QByteArray image = imageBytesReceived(module, file).chopped(4);
    // The module got no more than the counted bytes, and exactly the file's leading bytes.
    QVERIFY(image.size() <= sent);
    QCOMPARE(image, file.left(image.size()));
}

// The module vanishes while the transfer is held up: the write fails, the failure is shown and
// the port error closes the port.
void TestImageSend::writeFailure()
{
    QTemporaryDir dir;
    SlowPeer peer;
    SimModule module(Version071);
    ImageWindow window;
    window.fileToOffer = writeFile(dir, QStringLiteral("image.img"), randomBytes(200000, 6));
    QVERIFY(identify(&window, &module, Version071));
    peer.install(&module, 0, 1000);
    // The module's thread must be let go before it can vanish.
    std::thread vanisher([&] {
        // Waits in 1 ms steps, about 10 seconds at most, until the module has taken 1000 bytes.
        for (int i = 0; i < 10000 && peer.taken.load() < 1000; ++i)
            QThread::msleep(1);
        peer.release();
        module.vanish();
    });
    QVERIFY(sendTyped(&window, 0x2A, Reload071));
    QVERIFY(senderGone(&window));
    vanisher.join();
    const int sent = sentOfTotal(window.warnings, 200000);
    // Here the count may be 0: the write can fail before any byte is counted.
    QVERIFY2(sent >= 0 && sent < 200000, qPrintable(window.warnings.join('\n')));
    // The port error closes the port: the status leaves "COM port open" and the packet list is
    // disabled.
    QTRY_VERIFY(widgetNamed<QLabel>(&window, "statusL")->text() != QLatin1String("COM port open"));
    QVERIFY(!widgetNamed<QComboBox>(&window, "packetTypeCB")->isEnabled());
}

void TestImageSend::closeDuringSend_data()
{
    QTest::addColumn<QString>("how");
    // Three ways of closing: the close button, leaving the tab, and a port error.
    QTest::newRow("close button") << "close";
    QTest::newRow("change of tab") << "tab";
    QTest::newRow("port error") << "error";
}

// Closing the port in the middle of a transfer stops the sender at once; the failure is told,
// and nothing more than it counts reaches the module.
void TestImageSend::closeDuringSend()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    SlowPeer peer;
    SimModule module(Version071);
    ImageWindow window;
    const QByteArray file = randomBytes(200000, 2);
    QVERIFY(identify(&window, &module, Version071));
    // A 20 ms pause per read; the close comes once 30000 bytes are taken.
    peer.install(&module, 20);
    QVERIFY(startSend(&window, &peer, file, dir, 30000));
    QPointer<SendImageThread> sender = window.findChild<SendImageThread *>();
    QVERIFY(sender);
    QElapsedTimer clock;
    clock.start();
    if (how == QLatin1String("close"))
        widgetNamed<QToolButton>(&window, "portClose761TB")->click();
    else if (how == QLatin1String("tab"))
        widgetNamed<QTabWidget>(&window, "moduleSectionTW")->setCurrentIndex(1);
    else
        window.portError(QStringLiteral("gone"));
    // The close returns within the drain margin, without waiting for the line to empty.
    QVERIFY(clock.elapsed() < SERIAL_DRAIN_MARGIN_MS);
    // Right after the close the sender has finished or is already deleted.
    QVERIFY(!sender || sender->isFinished());
    QVERIFY(senderGone(&window));
    const int sent = sentOfTotal(window.warnings, 200000);
    QVERIFY2(sent >= 30000 && sent < 200000, qPrintable(window.warnings.join('\n')));
    // A port error shows its own text in the status; the other two ways show "COM port closed".
    QCOMPARE(widgetNamed<QLabel>(&window, "statusL")->text(),
        how == QLatin1String("error") ? QStringLiteral("gone") : QStringLiteral("COM port closed"));
    // For half a second the module never gets more image bytes than were counted, and those it has
    // are the file's leading bytes.
    QVERIFY(!QTest::qWaitFor([&] { return imageBytesReceived(module, file).size() > sent; }, 500));
    QCOMPARE(imageBytesReceived(module, file), file.left(imageBytesReceived(module, file).size()));
}

void TestImageSend::windowGoesDuringSend()
{
    QTemporaryDir dir;
    SlowPeer peer;
    SimModule module(Version071);
    // On the heap so it can be deleted mid-transfer; the module and peer are declared first and
    // outlive it.
    auto *window = new ImageWindow;
    QVERIFY(identify(window, &module, Version071));
    peer.install(&module, 20);
    QVERIFY(startSend(window, &peer, randomBytes(200000, 1), dir, 30000));
    QVERIFY(window->findChild<SendImageThread *>());
    QElapsedTimer clock;
    clock.start();
    // Deleting the window with the sender still writing must return within the drain margin.
    delete window;
    QVERIFY(clock.elapsed() < SERIAL_DRAIN_MARGIN_MS);
}

// --- the packet port lent to a writer on another thread ----------------------------------------

// What was written before the loan leaves first; while the port is lent the interface takes no
// packet; once it is back, packets follow the lent bytes.
void TestImageSend::lentPortOrder()
{
    SimModule module(Version071);
    hvPacketInterface link(nullptr, module.devicePath(), 115200);
    // The interface is opened directly on the pty, with no window.
    QVERIFY(link.openPort());
    hvPacket_t ping = makePacket(0x00, "before");
    QVERIFY(link.transmitPacket(&ping));
    // The port can be lent once; a second loan is refused while the first lasts.
    QVERIFY(link.lendPort());
    QVERIFY(!link.lendPort());
    const QByteArray image = randomBytes(20000, 12);
    qint64 written = -1;
    bool ok = false;
    // The lent write runs on another thread and is joined before any check reads its results.
    std::thread writer([&] {
        ok = link.writeLent(reinterpret_cast<const uint8_t *>(image.constData()), int(image.size()), &written);
    });
    writer.join();
    QVERIFY(ok);
    QCOMPARE(written, qint64(image.size()));
    hvPacket_t between = makePacket(0x00, "between");
    // While lent, both packets and raw writes are refused.
    QVERIFY(!link.transmitPacket(&between));
    QVERIFY(!link.writeRaw(reinterpret_cast<const uint8_t *>("x"), 1));

    // After the port is taken back, a lent write fails and counts 0.
    link.takePortBack();
    QVERIFY(!link.writeLent(reinterpret_cast<const uint8_t *>("x"), 1, &written));
    QCOMPARE(written, 0);
    hvPacket_t after = makePacket(0x00, "after");
    QVERIFY(link.transmitPacket(&after));
    // The order on the line: the packet from before the loan, the lent bytes, then the packet
    // after.
    QTRY_VERIFY(module.receivedBytes().endsWith(
        SimModule::frame(0x00, "before") + image + SimModule::frame(0x00, "after")));
}

void TestImageSend::lentPortTakenBack_data()
{
    // Rows: take the port back, or close it.
    QTest::addColumn<bool>("closed"); // else the port is only taken back
    QTest::newRow("taken back") << false;
    QTest::newRow("closed") << true;
}

// A write waiting on a module that stopped reading ends at once when the owner takes the port
// back or closes it, with the count that left; nothing more is written through the loan.
void TestImageSend::lentPortTakenBack()
{
    QFETCH(bool, closed);
    SlowPeer peer;
    SimModule module(Version071);
    // The module stops reading after 1000 bytes.
    peer.install(&module, 0, 1000);
    hvPacketInterface link(nullptr, module.devicePath(), 115200);
    QVERIFY(link.openPort());
    QVERIFY(link.lendPort());
    // Far more than the line's buffers hold, with a limit far beyond the test's.
    const QByteArray image(4 << 20, 'i');
    std::atomic<bool> ended { false };
    qint64 written = -1;
    bool ok = true;
    std::thread writer([&] {
        ok = link.writeLent(reinterpret_cast<const uint8_t *>(image.constData()), int(image.size()), &written);
        ended = true;
    });
    // Waits until the module has stalled, then checks that the writer is still blocked 200 ms
    // later.
    QTRY_VERIFY(peer.taken.load() >= 1000);
    QVERIFY(!QTest::qWaitFor([&] { return ended.load(); }, 200));
    QElapsedTimer clock;
    clock.start();
    // Closing or taking back the port must end the blocked write.
    if (closed)
        link.closePort();
    else
        link.takePortBack();
    writer.join();
    // The writer has returned within the drain margin, and the peer is released only afterwards,
    // so the write ended through the owner's action and not because reading resumed.
    QVERIFY(clock.elapsed() < SERIAL_DRAIN_MARGIN_MS);
    peer.release();
    QVERIFY(!ok);
    // The count is at least what the module took and less than the whole 4 MiB.
    QVERIFY(written >= 1000 && written < image.size());
    qint64 after = -1;
    QVERIFY(!link.writeLent(reinterpret_cast<const uint8_t *>("x"), 1, &after));
    QCOMPARE(after, 0);
    // Taking the port back leaves it open; closing it does not.
    QCOMPARE(link.isOpen(), !closed);
}

QTEST_MAIN(TestImageSend)
#include "tst_imagesend.moc"
