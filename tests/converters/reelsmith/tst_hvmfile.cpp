/*
 * Tests the HVM frame encoder, its frame checker and decoder, and the file writer, mostly byte for
 * byte. Expected codes come from hand-written rows and from referenceEncode, a slow encoder that
 * works one byte at a time; the fast encodeFrame must match it on thousands of seeded random
 * frames. Encoded frames are wrapped by record into a one-frame file and read back by readHvm, so
 * grey conversion, frame bytes, encoder and file layout are checked together. The writer tests
 * call hvmWriterInit, then hvmWriteFrame into a QBuffer, and check the header, the frame count and
 * write failures.
 */
#include <QtTest>

#include <random>

#include "hvmtestfile.h"
#include "reelsmith/framegeometry.h"
#include "reelsmith/hvmfile.h"

// The char cast keeps each int's low byte, so rows can spell out byte values such as 0xFE
// directly.
static QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

static QByteArray encode(const QByteArray &frame, bool disableCompression = false)
{
    // encodeFrame writes into raw memory, so the buffer is sized by hvmEncodedCapacity first; the
    // returned length then trims it to the code actually written.
    QByteArray code(int(hvmEncodedCapacity(size_t(frame.size()))), char(0));
    const size_t n = encodeFrame(reinterpret_cast<const uint8_t *>(frame.constData()), size_t(frame.size()),
                                 disableCompression, reinterpret_cast<uint8_t *>(code.data()));
    code.resize(int(n));
    return code;
}

static QByteArray record(int width, int height, const QByteArray &code)
{
    // Six-byte header: the two leading bytes, width and height in one byte each, then 8 and the
    // frame time code 1.
    QByteArray file = bytes({ 0xB3, 0x01, width, height, 8, 1 });
    // One record: three bytes before the frame's code and two after it, which readHvm accepts as a
    // whole file in roundTrip.
    return file + bytes({ 0xFE, 0, 0 }) + code + bytes({ 1, 1 });
}

// The encoder written step for step as the format describes it, one byte at a time: the oracle
// for the product's faster encoder.
static QByteArray referenceEncode(const QByteArray &frame, bool disableCompression)
{
    const auto *in = reinterpret_cast<const uint8_t *>(frame.constData());
    const int n = frame.size();
    QByteArray out;
    // A byte equal to a code value, 0x01 or 0xFE, cannot stand alone: it goes out as a run of
    // length one, FE b 01, which is three bytes for one.
    auto literal = [&](uint8_t b) {
        if (b == 0x01 || b == 0xFE)
            out += bytes({ 0xFE, b, 0x01 });
        else
            out += char(b);
    };
    // i is the byte being looked at; r counts the equal bytes already passed over just before it
    // and not yet written.
    int i = 0;
    int r = 0;
    while (i < n) {
        if (disableCompression) {
            literal(in[i++]);
            continue;
        }
        // A run may grow only while two bytes follow i, so the frame's last byte is always written
        // on its own: 3 8 8 8 8 comes out as five literals.
        if (i < n - 2) {
            // 254 passed bytes plus the current one make the longest run, 255, with count FF. For
            // example, 256 nines then a 3 give FE 09 FF, then 09 and 03 as literals.
            if (r == 254) {
                out += bytes({ 0xFE, in[i], 0xFF });
                ++i;
                r = 0;
                continue;
            }
            // The current byte joins the run; nothing is written until a different byte, the run
            // limit or the frame's end closes the run.
            if (in[i] == in[i + 1]) {
                ++r;
                ++i;
                continue;
            }
        }
        if (r == 0) {
            literal(in[i++]);
            continue;
        }
        // r now counts the current byte too, which is the run's full length.
        ++r;
        // Runs longer than three become FE value length. So do short runs of a code value, which
        // would cost three bytes per byte as literals anyway.
        if (r > 3 || in[i] == 0x01 || in[i] == 0xFE) {
            out += bytes({ 0xFE, in[i], r });
            ++i;
        } else {
            // A plain run of 2 or 3 is cheaper as literals. The r - 1 bytes already passed are
            // copied here; i is not advanced, so the current byte goes out as a literal on the
            // next pass, with r at zero.
            out += frame.mid(i - (r - 1), r - 1);
        }
        r = 0;
    }
    return out;
}

class TestHvmFile : public QObject
{
    Q_OBJECT

private slots:
    void encoder_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("disableCompression");
        QTest::addColumn<QByteArray>("code");
        // 244 x 68 = 16592 bytes of 100 (0x64). Sixty-five full runs of 255 cover 16575 bytes, and
        // the remaining 17 end in a run of 16 (0x10) plus the last byte as a literal.
        QByteArray flat(244 * 68, char(100));
        QByteArray flatCode;
        for (int k = 0; k < 65; ++k)
            flatCode += bytes({ 0xFE, 0x64, 0xFF });
        flatCode += bytes({ 0xFE, 0x64, 0x10, 0x64 });
        QTest::newRow("244x68 of grey 100") << flat << false << flatCode;
        QTest::newRow("three equal stay literal") << bytes({ 7, 7, 7, 9 }) << false << bytes({ 7, 7, 7, 9 });
        QTest::newRow("four equal make a run") << bytes({ 7, 7, 7, 7, 9 }) << false << bytes({ 0xFE, 7, 4, 9 });
        QTest::newRow("run between literals")
            << bytes({ 5, 7, 7, 7, 7, 7, 9, 9 }) << false << bytes({ 5, 0xFE, 7, 5, 9, 9 });
        QTest::newRow("last byte never joins a run") << bytes({ 3, 8, 8, 8, 8 }) << false << bytes({ 3, 8, 8, 8, 8 });
        QTest::newRow("two equal") << bytes({ 4, 4, 6 }) << false << bytes({ 4, 4, 6 });
        QTest::newRow("single byte") << bytes({ 200 }) << false << bytes({ 200 });
        QTest::newRow("empty") << QByteArray() << false << QByteArray();
        QTest::newRow("256 equal then one")
            << QByteArray(256, char(9)) + bytes({ 3 }) << false << bytes({ 0xFE, 9, 0xFF, 9, 3 });
        QTest::newRow("code values escaped") << bytes({ 1, 0xFE, 5 }) << false
                                             << bytes({ 0xFE, 1, 1, 0xFE, 0xFE, 1, 5 });
        QTest::newRow("compression off") << bytes({ 7, 7, 7, 7, 7, 9 }) << true << bytes({ 7, 7, 7, 7, 7, 9 });
        QTest::newRow("compression off, flat") << flat << true << flat;
    }
    void encoder()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, disableCompression);
        QFETCH(QByteArray, code);
        // Comparing hex strings makes a failure print both codes byte by byte.
        QCOMPARE(encode(frame, disableCompression).toHex(' '), code.toHex(' '));
    }

    // Random byte strings of every shape: runs short and long, code values, frame ends.
    void encoderAgainstReference()
    {
        // A fixed seed keeps every round's frame the same from run to run, so a failing round
        // number can be reproduced.
        std::mt19937 random(913);
        for (int round = 0; round < 3000; ++round) {
            // Every tenth round makes a frame of up to 1999 bytes, long enough for several
            // 255-byte runs; the other rounds stay under 90 bytes.
            const int n = int(random() % (round % 10 == 0 ? 2000 : 90));
            const int kind = int(random() % 4);
            QByteArray frame;
            while (frame.size() < n) {
                // Kind 0 gives single bytes, kinds 1 and 2 give runs of 1 to 7, and kind 3 gives
                // runs of up to 600. Kinds 2 and 3 make a third of their runs code values, and
                // kind 1 uses only the values 0 to 2.
                const int runLength = kind == 0 ? 1 : 1 + int(random() % (kind == 3 ? 600 : 7));
                uint8_t value = uint8_t(random());
                if (kind >= 2 && random() % 3 == 0)
                    value = random() % 2 ? 0x01 : 0xFE;
                else if (kind == 1)
                    value = uint8_t(random() % 3);
                // The last run is cut so that the frame is exactly n bytes long.
                frame += QByteArray(std::min(runLength, n - int(frame.size())), char(value));
            }
            for (bool disable : { false, true }) {
                const QByteArray expected = referenceEncode(frame, disable);
                const QByteArray actual = encode(frame, disable);
                if (actual != expected)
                    QFAIL(qPrintable(QStringLiteral("round %1: %2 encodes as %3, not %4")
                                         .arg(round)
                                         .arg(QString::fromLatin1(frame.toHex(' ')), QString::fromLatin1(actual.toHex(' ')),
                                              QString::fromLatin1(expected.toHex(' ')))));
                // With no previous frame, checkFrame must accept the fast encoder's code as
                // matching this frame, whether compression is on or off.
                QVERIFY(checkFrame(reinterpret_cast<const uint8_t *>(frame.constData()), size_t(frame.size()),
                                   reinterpret_cast<const uint8_t *>(actual.constData()), size_t(actual.size()), nullptr));
            }
        }
    }

    // Random pictures through grey, frame bytes and encoder, read back by an independent reader.
    void roundTrip_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("pattern");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<bool>("disableCompression");
        const char *names[] = { "noise", "few greys", "long runs", "near the codes" };
        for (int pattern = 0; pattern < 4; ++pattern) {
            for (int negative = 0; negative < 2; ++negative) {
                QTest::addRow("%s%s 244x68", names[pattern], negative ? ", negative" : "")
                    << 244 << 68 << pattern << bool(negative) << false;
            }
            QTest::addRow("%s 255x255", names[pattern]) << 255 << 255 << pattern << false << false;
            QTest::addRow("%s 1x3", names[pattern]) << 1 << 3 << pattern << false << false;
            QTest::addRow("%s uncompressed", names[pattern]) << 37 << 11 << pattern << false << true;
        }
    }
    void roundTrip()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, pattern);
        QFETCH(bool, negative);
        QFETCH(bool, disableCompression);
        // The seed mixes size and pattern, so each row draws its own repeatable picture.
        std::mt19937 random(uint32_t(width * 131 + height * 7 + pattern));
        // These greys sit next to the code values. A grey pixel keeps its value, because the
        // weights 11, 16 and 5 sum to 32: (32 x 254) >> 5 = 254.
        const int nearCodes[] = { 0, 1, 2, 253, 254, 255 };
        QImage picture(width, height, QImage::Format_RGB32);
        int runLeft = 0;
        QRgb runColour = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                QRgb c;
                if (pattern == 0) {
                    c = qRgb(int(random() & 255), int(random() & 255), int(random() & 255));
                } else if (pattern == 1) {
                    const int g = int(random() % 3) * 100;
                    c = qRgb(g, g, g);
                } else if (pattern == 2) {
                    if (runLeft == 0) {
                        runLeft = 1 + int(random() % 600);
                        runColour = qRgb(int(random() & 255), int(random() & 255), int(random() & 255));
                    }
                    --runLeft;
                    c = runColour;
                } else {
                    const int g = nearCodes[random() % 6];
                    c = qRgb(g, g, g);
                }
                picture.setPixel(x, y, c);
            }
        }
        QImage grey = picture;
        reelsmith::greyFrame(&grey, negative);
        QByteArray frame(width * height, char(0));
        reelsmith::frameBytes(grey, reinterpret_cast<uint8_t *>(frame.data()));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const QRgb c = picture.pixel(x, y);
                // The expected grey is worked out independently here: weights 11, 16 and 5,
                // divided by 32 and rounded down.
                int g = (11 * qRed(c) + 16 * qGreen(c) + 5 * qBlue(c)) >> 5;
                if (negative)
                    g = 255 - g;
                QCOMPARE(qGray(grey.pixel(x, y)), g);
                // Frame bytes never hold the code values: 1 is stored as 2 and 254 as 255, and
                // every other grey as it is.
                const int stored = g == 1 ? 2 : g == 254 ? 255 : g;
                QCOMPARE(int(quint8(frame[y * width + x])), stored);
            }
        }
        const QByteArray code = encode(frame, disableCompression);
        // With no 0x01 or 0xFE in the frame, no literal needs the three-byte form, and a run is
        // written only when it is four bytes or longer. So the code is never longer than the
        // frame.
        QVERIFY(code.size() <= frame.size());
        QVERIFY(checkFrame(reinterpret_cast<const uint8_t *>(frame.constData()), size_t(frame.size()),
                           reinterpret_cast<const uint8_t *>(code.constData()), size_t(code.size()), nullptr));
        // record wraps the single code as a whole file, so the frame readHvm returns is compared
        // with the bytes that went in.
        const HvmTestFile read = readHvm(record(width, height, code));
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.frames.size(), 1);
        QCOMPARE(read.frames[0], frame);
    }

    void checkAgainstPrevious_data()
    {
        QTest::addColumn<QByteArray>("previous");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("matches");
        // Code 01 n skips n bytes, which keep the previous frame's values; the next row expects
        // the same skip to fail when there is no previous frame.
        QTest::newRow("skip keeps previous") << bytes({ 5, 5, 5, 5 }) << bytes({ 1, 3, 9 }) << bytes({ 5, 5, 5, 9 }) << true;
        QTest::newRow("skip without previous") << QByteArray() << bytes({ 1, 3, 9 }) << bytes({ 5, 5, 5, 9 }) << false;
        // The code writes only the first byte, yet the row expects the frame's second byte, 0xEE,
        // to match.
        QTest::newRow("short code leaves fill") << QByteArray() << bytes({ 7 }) << bytes({ 7, 0xEE }) << true;
        // A run longer than the frame is cut at the frame's end rather than refused.
        QTest::newRow("run past the frame") << QByteArray() << bytes({ 0xFE, 3, 10 }) << bytes({ 3, 3 }) << true;
        // A run that is missing its count byte fails the check.
        QTest::newRow("cut-off run") << QByteArray() << bytes({ 3, 0xFE, 3 }) << bytes({ 3, 0xEE }) << false;
        QTest::newRow("different byte") << QByteArray() << bytes({ 3, 4 }) << bytes({ 3, 5 }) << false;
    }
    void checkAgainstPrevious()
    {
        QFETCH(QByteArray, previous);
        QFETCH(QByteArray, code);
        QFETCH(QByteArray, frame);
        QFETCH(bool, matches);
        // An empty previous row stands for no previous frame and is passed as null.
        const auto *prev = previous.isEmpty() ? nullptr : reinterpret_cast<const uint8_t *>(previous.constData());
        QCOMPARE(checkFrame(reinterpret_cast<const uint8_t *>(frame.constData()), size_t(frame.size()),
                            reinterpret_cast<const uint8_t *>(code.constData()), size_t(code.size()), prev),
                 matches);
    }

    void writerSizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("status");
        QTest::newRow("244x68") << 244 << 68 << int(HVM_OK);
        QTest::newRow("255x255") << 255 << 255 << int(HVM_OK);
        QTest::newRow("1x1") << 1 << 1 << int(HVM_OK);
        // Each side takes one byte in the header: 1 and 255 are accepted, while 0, 256, 300 and
        // negative sizes give HVM_ERR_SIZE.
        QTest::newRow("256 wide") << 256 << 10 << int(HVM_ERR_SIZE);
        QTest::newRow("300 high") << 10 << 300 << int(HVM_ERR_SIZE);
        QTest::newRow("0 wide") << 0 << 10 << int(HVM_ERR_SIZE);
        QTest::newRow("negative") << 10 << -1 << int(HVM_ERR_SIZE);
    }
    void writerSizes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, status);
        HvmWriter writer;
        QCOMPARE(hvmWriterInit(&writer, width, height, 1, false), status);
    }

    void writerFile_data()
    {
        QTest::addColumn<int>("rateChoice");
        QTest::addColumn<int>("frameTime");
        QTest::newRow("20 per second") << 0 << 1;
        QTest::newRow("10 per second") << 1 << 2;
        QTest::newRow("5 per second") << 2 << 4;
        QTest::newRow("2 per second") << 3 << 10;
        QTest::newRow("1 per second") << 4 << 20;
    }
    void writerFile()
    {
        QFETCH(int, rateChoice);
        QFETCH(int, frameTime);
        const int w = 200, h = 3;
        // Three frames: a flat one, a second of short varied values that differs from it, and an
        // all-zero third.
        QList<QByteArray> frames { QByteArray(w * h, char(40)), QByteArray(w * h, char(40)), QByteArray(w * h, char(0)) };
        for (int i = 0; i < w * h; ++i)
            frames[1][i] = char(20 + i % 7);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        HvmWriter writer;
        // hvmFrameTimeCodes maps the rate index to the code written as the header's sixth byte: 1,
        // 2, 4, 10 or 20 for the rows here.
        QCOMPARE(hvmWriterInit(&writer, w, h, hvmFrameTimeCodes[rateChoice], false), int(HVM_OK));
        for (const QByteArray &f : frames)
            QCOMPARE(hvmWriteFrame(&writer, reinterpret_cast<const uint8_t *>(f.constData()), &buffer), int(HVM_OK));
        QCOMPARE(writer.frames, 3);
        QCOMPARE(writer.mismatches, 0);
        const QByteArray file = buffer.data();
        QCOMPARE(file.left(6).toHex(' '), bytes({ 0xB3, 0x01, w, h, 8, frameTime }).toHex(' '));
        // The header's two leading bytes appear exactly once, so the header is written only at the
        // file's start and not before each frame.
        QCOMPARE(file.count(bytes({ 0xB3, 0x01 })), 1);
        const HvmTestFile read = readHvm(file);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.frames, frames);
    }

    // A device that refuses bytes, at the header or at any later record, is reported.
    void writeErrors()
    {
        const QByteArray frame(64, char(9));
        QByteArray readOnlyBytes;
        QBuffer readOnly(&readOnlyBytes);
        readOnly.open(QIODevice::ReadOnly);
        HvmWriter writer;
        QCOMPARE(hvmWriterInit(&writer, 8, 8, 1, false), int(HVM_OK));
        // hvmWriterInit takes no device, so the header goes out with the first frame; a read-only
        // buffer therefore already fails that first write.
        QCOMPARE(hvmWriteFrame(&writer, reinterpret_cast<const uint8_t *>(frame.constData()), &readOnly), int(HVM_ERR_WRITE));

        QBuffer open;
        open.open(QIODevice::WriteOnly);
        QCOMPARE(hvmWriterInit(&writer, 8, 8, 1, false), int(HVM_OK));
        QCOMPARE(hvmWriteFrame(&writer, reinterpret_cast<const uint8_t *>(frame.constData()), &open), int(HVM_OK));
        open.close();
        // QIODevice warns when written to while closed. Ignoring that message keeps the test log
        // clean, and QTest fails the test if the message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QIODevice::write.*device not open"));
        QCOMPARE(hvmWriteFrame(&writer, reinterpret_cast<const uint8_t *>(frame.constData()), &open), int(HVM_ERR_WRITE));
    }

    // Random and mutated codes never make the decoder leave its buffer, whatever the code claims.
    void decoderFuzz()
    {
        std::mt19937 random(2026);
        // A 300-byte frame of eight flat bands, 40 bytes each, with greys 10, 40 and so on up to
        // 220. Its code gives the mutations a real structure to start from.
        QByteArray valid(300, char(0));
        for (int i = 0; i < valid.size(); ++i)
            valid[i] = char(i / 40 * 30 + 10);
        const QByteArray validCode = encode(valid);
        for (int round = 0; round < 4000; ++round) {
            QByteArray code;
            // Odd rounds change one to four bytes of the valid code, and a quarter of them also
            // cut it short. Even rounds make up to 63 random bytes, a third of them code values.
            if (round % 2) {
                code = validCode;
                const int edits = 1 + int(random() % 4);
                for (int e = 0; e < edits && !code.isEmpty(); ++e)
                    code[int(random() % uint32_t(code.size()))] = char(random() & 0xFF);
                if (random() % 4 == 0)
                    code.truncate(int(random() % uint32_t(code.size() + 1)));
            } else {
                code.resize(int(random() % 64));
                for (char &c : code)
                    c = char(random() % 3 == 0 ? (random() % 2 ? 0xFE : 0x01) : random() & 0xFF);
            }
            // The output size, up to 399 bytes, is drawn apart from the code, so the decoder meets
            // buffers both shorter and longer than the code describes.
            const size_t size = random() % 400;
            std::vector<uint8_t> buffer(size);
            size_t written = 0;
            const int status = decodeFrame(reinterpret_cast<const uint8_t *>(code.constData()), size_t(code.size()),
                                           buffer.data(), size, &written);
            // Whatever the input, the decoder must return one of these three statuses and report
            // no more bytes written than the buffer holds.
            QVERIFY(status == HVM_OK || status == HVM_ERR_TRUNCATED || status == HVM_ERR_OVERRUN);
            QVERIFY(written <= size);
            // The result is not checked: checkFrame only has to get through broken code compared
            // against the valid frame.
            checkFrame(reinterpret_cast<const uint8_t *>(valid.constData()), size_t(valid.size()),
                       reinterpret_cast<const uint8_t *>(code.constData()), size_t(code.size()), nullptr);
        }
    }
};

// Runs the tests without a GUI application, as nothing here shows a window.
QTEST_GUILESS_MAIN(TestHvmFile)
#include "tst_hvmfile.moc"
