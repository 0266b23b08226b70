// Image send: the command field checks, grey conversion and run-length compression, the chunked
// hand-off of the sender thread against a writer that fails, stalls or is stopped.
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include "imagedata.h"
#include "sendimagethread.h"
#include "testpackets.h"

// Stands in for the window: writes each chunk it is handed into a buffer, and can be told to
// fail a chunk or to stall before answering.
class ChunkWriter : public QObject
{
    Q_OBJECT

public:
    QByteArray written;
    QList<int> chunkSizes;
    int failAtChunk = -1;
    int stallMs = 0;
    int dropped = 0;

public slots:
    void sendRawData(QByteArray data, QSharedPointer<RawWriteHandOff> handOff)
    {
        if (stallMs > 0) {
            QThread::msleep(stallMs);
            stallMs = 0;
        }
        if (!handOff->claim()) {
            ++dropped;
            return;
        }
        const bool ok = chunkSizes.size() != failAtChunk;
        chunkSizes.append(int(data.size()));
        written += data;
        handOff->finish(ok);
    }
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
    void lateAnswerIsDropped();
    void stopEndsTransfer();

private:
    // Starts a sender into the writer and waits for its result.
    static QList<QVariant> runTransfer(SendImageThread *thread, ChunkWriter *writer);
};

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
    QTest::newRow("x = 245, empty") << QByteArray("\x02\x00\xF5\x00\x00\x00", 6) << dimensions;
    QTest::newRow("corner, empty") << QByteArray("\x02\x04\xF4\x44\x00\x00", 6) << QString();
    QTest::newRow("bytes do not wrap") << QByteArray("\x02\x00\xFF\xFF\xFF\xFF", 6) << dimensions;
    QTest::newRow("5 bytes") << QByteArray("\x02\x00\x00\x00\x01", 5) << length;
    QTest::newRow("7 bytes") << QByteArray("\x02\x00\x00\x00\x01\x01\x00", 7) << length;
}

void TestImageSend::fields913()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    QCOMPARE(checkImage913Fields(makePacket(0x28, data)), message);
}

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
    QTest::newRow("size before format") << full071(9, 3000, 10) << over;
    QTest::newRow("reload form, anything") << QByteArray("\x03\xFF\xFF\xFF\xFF\xFF", 6) << QString();
    QTest::newRow("17 bytes") << full071(0, 1, 1).left(17) << QStringLiteral("Packet length must be 18 bytes.");
    QTest::newRow("no data") << QByteArray() << QStringLiteral("Packet length must be 18 bytes.");
}

void TestImageSend::fields071()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    QCOMPARE(checkImage071Fields(makePacket(0x2A, data)), message);
}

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
    for (const char *name : { "picture.PNG", "/tmp/a.JPeg", "b.jpg", "c.bmp" })
        QVERIFY2(isPictureFileName(QLatin1String(name)), name);
    for (const char *name : { "a.raw", "png", "a.png.raw", "a.gif", "/tmp/x.png/raw.bin" })
        QVERIFY2(!isPictureFileName(QLatin1String(name)), name);
}

void TestImageSend::grey_data()
{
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
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, pixel);
    QCOMPARE(greyImageBytes(image), QByteArray(1, char(grey)));
}

// Byte y * w + x is pixel (x, y), whatever the picture's own format.
void TestImageSend::greyRowOrder()
{
    QImage image(3, 2, QImage::Format_RGB888);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const int v = 10 * (y * 3 + x + 1);
            image.setPixel(x, y, qRgb(v, v, v));
        }
    QCOMPARE(greyImageBytes(image), QByteArray("\x0A\x14\x1E\x28\x32\x3C"));
    for (QImage::Format format : { QImage::Format_Indexed8, QImage::Format_Grayscale8, QImage::Format_Mono })
        QCOMPARE(greyImageBytes(image.convertToFormat(format)).size(), 6);
}

void TestImageSend::compress_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");
    const char v = 0x41;
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("300 equal") << QByteArray(300, v) << QByteArray("\x04\xFF\x41\x04\x2D\x41");
    QTest::newRow("4 times 0x04") << QByteArray(4, 4) << QByteArray("\x08\x08\x08\x08");
    QTest::newRow("5 times 0x04") << QByteArray(5, 4) << QByteArray("\x04\x05\x04");
    QTest::newRow("4 equal are copied") << QByteArray(4, v) << QByteArray(4, v);
    QTest::newRow("255 equal") << QByteArray(255, v) << QByteArray("\x04\xFF\x41");
    QTest::newRow("256 equal") << QByteArray(256, v) << QByteArray("\x04\xFF\x41\x41");
    QTest::newRow("259 equal") << QByteArray(259, v) << QByteArray("\x04\xFF\x41\x41\x41\x41\x41");
    QTest::newRow("260 equal") << QByteArray(260, v) << QByteArray("\x04\xFF\x41\x04\x05\x41");
    QTest::newRow("runs and literals") << QByteArray("ab") + QByteArray(6, 'c') + QByteArray("\x04\x04" "d")
                                       << QByteArray("ab\x04\x06" "c\x08\x08" "d");
    QTest::newRow("zero bytes") << QByteArray(7, 0) + QByteArray(1, 0x04)
                                << QByteArray("\x04\x07\x00\x08", 4);
}

void TestImageSend::compress()
{
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    QByteArray result(in.size(), '\xEE');
    const int n = image913Compress(reinterpret_cast<const uint8_t *>(in.constData()), int(in.size()),
        reinterpret_cast<uint8_t *>(result.data()));
    QCOMPARE(result.left(n), out);
}

// Random buffers rich in runs decode back to themselves, except that a 0x04 copied as a literal
// reads as 0x08; the output never grows past the input.
void TestImageSend::compressRoundTrip()
{
    QRandomGenerator random(7);
    for (int round = 0; round < 500; ++round) {
        QByteArray in;
        const int pieces = random.bounded(40);
        for (int p = 0; p < pieces; ++p)
            in += QByteArray(random.bounded(1, 300), char("\x00\x04\x08\xFF\x41"[random.bounded(5)]));
        QByteArray out(in.size() + 8, '\0');
        const int n = image913Compress(reinterpret_cast<const uint8_t *>(in.constData()), int(in.size()),
            reinterpret_cast<uint8_t *>(out.data()));
        QVERIFY(n <= in.size());
        QByteArray decoded;
        for (int i = 0; i < n;) {
            if (out[i] == 0x04) {
                QVERIFY(i + 2 < n);
                decoded += QByteArray(uint8_t(out[i + 1]), out[i + 2]);
                i += 3;
            } else {
                decoded += out[i++];
            }
        }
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
    QCOMPARE(imageChunkSize(200000), 256);
    QCOMPARE(imageChunkSize(200001), 8192);
}

QList<QVariant> TestImageSend::runTransfer(SendImageThread *thread, ChunkWriter *writer)
{
    connect(thread, SIGNAL(sendRawData(QByteArray, QSharedPointer<RawWriteHandOff>)), writer,
        SLOT(sendRawData(QByteArray, QSharedPointer<RawWriteHandOff>)));
    QSignalSpy done(thread, &SendImageThread::complete);
    thread->start();
    if (!done.wait(20000))
        return {};
    thread->wait();
    return done.first();
}

void TestImageSend::transfer_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("failAt");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QList<int>>("chunks");
    QTest::newRow("one slow chunk") << 100 << 115200 << -1 << true << 100 << QList<int> { 100 };
    QTest::newRow("slow chunks") << 600 << 9600 << -1 << true << 600 << QList<int> { 256, 256, 88 };
    QTest::newRow("fast chunks") << 20000 << 12000000 << -1 << true << 20000 << QList<int> { 8192, 8192, 3616 };
    QTest::newRow("nothing to send") << 0 << 115200 << -1 << true << 0 << QList<int> {};
    QTest::newRow("failed write counts") << 600 << 115200 << 1 << false << 512 << QList<int> { 256, 256 };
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
    for (int i = 0; i < size; ++i)
        image[i] = char(i * 7 + i / 256);
    ChunkWriter writer;
    writer.failAtChunk = failAt;
    auto *thread = new SendImageThread(nullptr, image, speed);
    const QList<QVariant> completion = runTransfer(thread, &writer);
    delete thread;
    QCOMPARE(completion.size(), 2);
    QCOMPARE(completion.at(0).toBool(), result);
    QCOMPARE(completion.at(1).toInt(), sent);
    QCOMPARE(writer.chunkSizes, chunks);
    QCOMPARE(writer.written, image.left(writer.written.size()));
}

// The writer answers after the sender's limit: the sender has reported the failure without the
// chunk, and the late chunk is dropped instead of written.
void TestImageSend::lateAnswerIsDropped()
{
    ChunkWriter writer;
    writer.stallMs = SendImageThread::ChunkAnswerMs + 500;
    auto *thread = new SendImageThread(nullptr, QByteArray(1000, 'x'), 115200);
    const QList<QVariant> completion = runTransfer(thread, &writer);
    delete thread;
    QCOMPARE(completion.size(), 2);
    QCOMPARE(completion.at(0).toBool(), false);
    QCOMPARE(completion.at(1).toInt(), 0);
    QCOMPARE(writer.dropped, 1);
    QVERIFY(writer.written.isEmpty());
}

// A stop while a chunk waits for the writer ends the transfer at once; the waiting chunk and
// every later one are never written.
void TestImageSend::stopEndsTransfer()
{
    ChunkWriter writer;
    auto *thread = new SendImageThread(nullptr, QByteArray(100000, 'x'), 115200);
    connect(thread, SIGNAL(sendRawData(QByteArray, QSharedPointer<RawWriteHandOff>)), &writer,
        SLOT(sendRawData(QByteArray, QSharedPointer<RawWriteHandOff>)));
    QSignalSpy done(thread, &SendImageThread::complete);
    thread->start();
    QTRY_VERIFY(writer.chunkSizes.size() >= 3);
    QElapsedTimer clock;
    clock.start();
    thread->stop();
    QVERIFY(thread->wait(5000));
    QVERIFY(clock.elapsed() < SendImageThread::ChunkAnswerMs);
    const int written = int(writer.written.size());
    QCoreApplication::processEvents();
    QCOMPARE(int(writer.written.size()), written);
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.first().at(0).toBool(), false);
    QCOMPARE(done.first().at(1).toInt(), written);
    QVERIFY(written < 100000);
    delete thread;
}

QTEST_MAIN(TestImageSend)
#include "tst_imagesend.moc"
