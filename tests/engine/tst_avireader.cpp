/*
 * Tests the AVI header parser and the open and rewind path against headers built by buildAvi.
 * Parsing tests use parseExact, which copies exactly the given bytes into a new heap block so that
 * the sanitizers catch any read past them. Drive tests write a file into the flash root that init
 * sets, open it, call aviOpen with a buffer of AVI_HEADER_LENGTH, then check the reader's fields
 * and the file position. offsetsOf finds the fields that the corruption and truncation tests
 * overwrite, and fuzz mutates valid headers at random to check that the parser returns only its
 * own error codes.
 */
#include "avibuilder.h"
#include "gfxavi.h"
#include "gfxfile.h"
#include "gfxobject.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Offsets of the tags and size fields that the reader visits.
QHash<QByteArray, int> offsetsOf(const QByteArray &avi)
{
    QHash<QByteArray, int> at;
    // P is the first stream's LIST, 8 bytes before "strl" (its tag and size field); the stream
    // header tag follows at +12, its size H1 at +16, then the stream type at +20 and handler at
    // +24.
    at["P"] = avi.indexOf("strl") - 8;
    at["L1"] = at["P"] + 4;
    at["strl"] = at["P"] + 8;
    at["strh"] = at["P"] + 12;
    at["H1"] = at["P"] + 16;
    at["type"] = at["P"] + 20;
    at["handler"] = at["P"] + 24;
    at["F"] = avi.indexOf("strf");
    // A list's size counts from just after its size field, so the next list Q starts at P + 8 +
    // L1.
    at["Q"] = at["P"] + 8 + int(qFromLittleEndian<quint32>(avi.constData() + at["L1"]));
    at["L2"] = at["Q"] + 4;
    at["strl2"] = at["Q"] + 8;
    at["strh2"] = at["Q"] + 12;
    at["H2"] = at["Q"] + 16;
    at["type2"] = at["Q"] + 20;
    // The second "strf" lies after the first; compression is 24 bytes into it, 8 of chunk header
    // and 16 into the bitmap header.
    at["G"] = avi.indexOf("strf", at["F"] + 4);
    at["compression"] = at["G"] + 24;
    at["movi"] = avi.indexOf("movi");
    // Both ids are searched from "movi" on, so they find data chunks rather than earlier matches;
    // in each layout only one of them exists and the other is -1.
    at["00wb"] = avi.indexOf("00wb", at["movi"]);
    at["01wb"] = avi.indexOf("01wb", at["movi"]);
    return at;
}

// Parses a copy in a heap block of exactly length bytes, so that the sanitizers see any read
// past what was read.
uint32_t parseExact(const QByteArray &bytes, int length, AviReader *reader)
{
    // At least one byte is allocated so a zero length still gets a valid block; memcpy then copies
    // nothing.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size_t(qMax(length, 1))]);
    memcpy(copy.get(), bytes.constData(), size_t(length));
    // Zeroing first makes fields the parser leaves alone compare as 0, as the audio fields of a
    // video-only file do.
    memset(reader, 0, sizeof(*reader));
    return aviParseHeader(reader, copy.get(), uint32_t(length));
}

// A null id turns into an empty array, which the data rows use for "no stream".
QByteArray chunkIdText(const char *id) { return id ? QByteArray(id, 4) : QByteArray(); }

} // namespace

class TestAviReader : public QObject
{
    Q_OBJECT

private slots:
    // init runs before every test function, so each test starts with the drive roots set again to
    // the same directory.
    void init();
    void findTag();
    void chunkHeader();
    void validHeaders_data();
    void validHeaders();
    void corruptHeaders_data();
    void corruptHeaders();
    void everyTruncationFails_data();
    void everyTruncationFails();
    void openThroughTheDrive();
    void shortFilesAreRefused();
    void firstChunkNotAFrame();
    void moviAtTheEndOfTheHeader();
    void fuzz();

private:
    QByteArray writeDriveFile(const QString &name, const QByteArray &bytes);

    QTemporaryDir m_dir;
};

void TestAviReader::init()
{
    QVERIFY(m_dir.isValid());
    const QByteArray flash = (m_dir.path() + QStringLiteral("/flash")).toUtf8();
    const QByteArray sd = (m_dir.path() + QStringLiteral("/sd")).toUtf8();
    QDir().mkpath(QString::fromUtf8(flash));
    QDir().mkpath(QString::fromUtf8(sd));
    QCOMPARE(setDriveRoots(flash.constData(), sd.constData()), uint32_t(GFX_OK));
}

QByteArray TestAviReader::writeDriveFile(const QString &name, const QByteArray &bytes)
{
    // An empty return on failure lets callers QVERIFY the path.
    QFile file(QString::fromUtf8(gfxDriveFlashRoot) + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QByteArray();
    return "a:/" + name.toUtf8();
}

void TestAviReader::findTag()
{
    const QByteArray bytes("xxmoviyymovi");
    // A tag is only found when at least one byte follows it: lengths 0 to 4 of "movi" give -1,
    // including all four bytes.
    for (int length = 0; length <= 4; ++length) {
        std::unique_ptr<uint8_t[]> exact(new uint8_t[size_t(qMax(length, 1))]);
        memcpy(exact.get(), "movi", size_t(length));
        QCOMPARE(aviFindTag(exact.get(), uint32_t(length), "movi"), -1);
    }
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    QCOMPARE(aviFindTag(data, uint32_t(bytes.size()), "movi"), 2);
    // From offset 3 the remaining "movi" ends exactly at the last byte, so it is not found, while
    // "yymo" at 6 in 12 bytes is.
    QCOMPARE(aviFindTag(data + 3, uint32_t(bytes.size() - 3), "movi"), -1);
    QCOMPARE(aviFindTag(data, uint32_t(bytes.size()), "yymo"), 6);
    QCOMPARE(aviFindTag(data, uint32_t(bytes.size()), "MOVI"), -1);

    // Offsets beyond 16 bits are not folded into negative ones.
    QByteArray big(70000, '\0');
    // 66000 is more than 65535, so a 16-bit offset would come back wrong.
    big.replace(66000, 4, "movi");
    QCOMPARE(aviFindTag(reinterpret_cast<const uint8_t *>(big.constData()), uint32_t(big.size()), "movi"), 66000);
}

void TestAviReader::chunkHeader()
{
    AviReader reader = {};
    // An odd size 1001 is rounded up to the even 1002, the padded length of the chunk.
    const QByteArray video = "00dc" + le32(1001);
    QCOMPARE(aviReadChunkHeader(&reader, reinterpret_cast<const uint8_t *>(video.constData())), uint32_t(GFX_OK));
    QCOMPARE(reader.chunkTag, uint16_t(0x6463));
    QCOMPARE(reader.chunkSize, 1002u);
    const QByteArray audio = "01wb" + le32(0xFFFFFFFF);
    QCOMPARE(aviReadChunkHeader(&reader, reinterpret_cast<const uint8_t *>(audio.constData())), uint32_t(GFX_OK));
    QCOMPARE(reader.chunkTag, uint16_t(0x7762));
    // Too large to make even; it saturates rather than wrapping to 0.
    QCOMPARE(reader.chunkSize, 0xFFFFFFFFu);
    const QByteArray index = "idx1" + le32(16);
    // An index chunk is neither a frame nor audio, so it is refused, but its size is still stored.
    QCOMPARE(aviReadChunkHeader(&reader, reinterpret_cast<const uint8_t *>(index.constData())), uint32_t(AVI_ERR_CHUNK));
    QCOMPARE(reader.chunkSize, 16u);
}

void TestAviReader::validHeaders_data()
{
    QTest::addColumn<QByteArray>("avi");
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("height");
    QTest::addColumn<uint>("rate");
    QTest::addColumn<QByteArray>("videoId");
    QTest::addColumn<QByteArray>("audioId");

    // Even without an audio stream, the audio id defaults to "01wb" and the rate stays 0.
    QTest::newRow("video only") << buildAvi(VideoOnly) << kWidth << kHeight << 0u
                                << QByteArray("00dc") << QByteArray("01wb");
    QTest::newRow("video then audio") << buildAvi(VideoThenAudio) << kWidth << kHeight << kRate
                                      << QByteArray("00dc") << QByteArray("01wb");
    // With audio first, the stream numbers swap, so the video id is "01dc" and the audio id
    // "00wb".
    QTest::newRow("audio then video") << buildAvi(AudioThenVideo) << kWidth << kHeight << kRate
                                      << QByteArray("01dc") << QByteArray("00wb");
    QTest::newRow("other first stream") << buildAvi(TextStream) << 0u << 0u << 0u
                                        << QByteArray() << QByteArray();
    // A second stream list that is not a list is no audio stream.
    QByteArray notAList = buildAvi(VideoThenAudio);
    // Overwriting the second LIST tag with JUNK makes the file parse as video only.
    notAList.replace(offsetsOf(notAList)["Q"], 4, "JUNK");
    QTest::newRow("no second list") << notAList << kWidth << kHeight << 0u
                                    << QByteArray("00dc") << QByteArray("01wb");
}

void TestAviReader::validHeaders()
{
    QFETCH(QByteArray, avi);
    QFETCH(uint, width);
    QFETCH(uint, height);
    QFETCH(uint, rate);
    QFETCH(QByteArray, videoId);
    QFETCH(QByteArray, audioId);
    AviReader reader;
    QCOMPARE(parseExact(avi, avi.size(), &reader), uint32_t(GFX_OK));
    QCOMPARE(reader.frameTime, kFrameTime);
    QCOMPARE(reader.totalFrames, kFrames);
    QCOMPARE(reader.frameWidth, uint32_t(width));
    QCOMPARE(reader.frameHeight, uint32_t(height));
    QCOMPARE(reader.audioRate, uint32_t(rate));
    QCOMPARE(reader.audioChannels, uint16_t(rate ? kChannels : 0));
    QCOMPARE(reader.audioFormat, uint16_t(rate ? kAudioFormat : 0));
    QCOMPARE(reader.firstAudioSize, uint16_t(rate ? kAudioChunkSize : 0));
    QCOMPARE(chunkIdText(reader.videoChunkId), videoId);
    QCOMPARE(chunkIdText(reader.audioChunkId), audioId);
    // moviOffset is the offset of the "movi" tag itself.
    QCOMPARE(int(reader.moviOffset), avi.indexOf("movi"));
}

void TestAviReader::corruptHeaders_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("status");

    const QByteArray huge = le32(0xFFFFFFFF);
    // Each row names a layout, a field from offsetsOf (or "0" for an absolute offset), an offset
    // past that field, the replacement bytes and the expected error.
    auto row = [](const char *name, Layout layout, const char *field, int delta,
                  const QByteArray &bytes, uint32_t status) {
        QTest::newRow(name) << int(layout) << QByteArray(field) << delta << bytes << uint(status);
    };
    // Offsets given as a number are absolute (field "0").
    row("RIFF", VideoThenAudio, "0", 0, "RIFX", AVI_ERR_RIFF);
    row("AVI form", VideoThenAudio, "0", 8, "AVIX", AVI_ERR_AVI);
    row("header LIST", VideoThenAudio, "0", 12, "LISX", AVI_ERR_LIST);
    row("hdrl", VideoThenAudio, "0", 20, "hdrX", AVI_ERR_HDRL);
    row("avih", VideoThenAudio, "0", 24, "avXh", AVI_ERR_AVIH);
    // A main header size of all ones puts the next list past the end of the header.
    row("S too large", VideoThenAudio, "0", 28, huge, AVI_ERR_LIST);
    // In 32 bits 32 + S would wrap round to the header list at 12.
    row("S wrapping", VideoThenAudio, "0", 28, le32(0xFFFFFFEC), AVI_ERR_LIST);
    row("first stream LIST", VideoThenAudio, "P", 0, "LISX", AVI_ERR_LIST);
    row("strl", VideoThenAudio, "strl", 0, "strX", AVI_ERR_STRL);
    row("strh", VideoThenAudio, "strh", 0, "strX", AVI_ERR_STRH);
    // A stream header size of all ones moves the expected "strf" out of reach, so the strf check
    // fails.
    row("H1 too large", VideoThenAudio, "H1", 0, huge, AVI_ERR_STRF);
    row("handler not MJPG", VideoThenAudio, "handler", 0, "H264", AVI_ERR_CODEC);
    row("video strf", VideoThenAudio, "F", 0, "strX", AVI_ERR_STRF);
    row("L1 too large", VideoThenAudio, "L1", 0, huge, AVI_ERR_LIST);
    row("L1 too large, video only", VideoOnly, "L1", 0, huge, AVI_ERR_LIST);
    // In 32 bits Q would wrap round to the first stream list, whose type is not audio.
    row("L1 wrapping", VideoThenAudio, "L1", 0, le32(0xFFFFFFF8), AVI_ERR_LIST);
    row("second strl", VideoThenAudio, "strl2", 0, "strX", AVI_ERR_STRL);
    row("second strh", VideoThenAudio, "strh2", 0, "strX", AVI_ERR_STRH);
    row("second stream not audio", VideoThenAudio, "type2", 0, "vids", AVI_ERR_CODEC);
    row("H2 too large", VideoThenAudio, "H2", 0, huge, AVI_ERR_STRF);
    row("audio strf", VideoThenAudio, "G", 0, "strX", AVI_ERR_STRF);
    row("movi", VideoThenAudio, "movi", 0, "moXi", AVI_ERR_MOVI);
    // The header is intact, but the first audio data chunk cannot be found by its id.
    row("no audio chunk", VideoThenAudio, "01wb", 0, "01wX", AVI_ERR_CHUNK);
    row("audio first: audio strf", AudioThenVideo, "F", 0, "strX", AVI_ERR_STRF);
    row("audio first: H1 too large", AudioThenVideo, "H1", 0, huge, AVI_ERR_STRF);
    row("audio first: L1 too large", AudioThenVideo, "L1", 0, huge, AVI_ERR_LIST);
    row("audio first: second LIST", AudioThenVideo, "Q", 0, "JUNK", AVI_ERR_LIST);
    row("audio first: second strl", AudioThenVideo, "strl2", 0, "strX", AVI_ERR_STRL);
    row("audio first: second strh", AudioThenVideo, "strh2", 0, "strX", AVI_ERR_STRH);
    row("audio first: second not video", AudioThenVideo, "type2", 0, "auds", AVI_ERR_CODEC);
    row("audio first: H2 too large", AudioThenVideo, "H2", 0, huge, AVI_ERR_STRF);
    row("audio first: video strf", AudioThenVideo, "G", 0, "strX", AVI_ERR_STRF);
    // With video second, the codec is checked in its strf compression field instead of the
    // handler.
    row("audio first: not MJPG", AudioThenVideo, "compression", 0, "H264", AVI_ERR_CODEC);
    row("audio first: no audio chunk", AudioThenVideo, "00wb", 0, "00wX", AVI_ERR_CHUNK);
}

void TestAviReader::corruptHeaders()
{
    QFETCH(int, layout);
    QFETCH(QByteArray, field);
    QFETCH(int, delta);
    QFETCH(QByteArray, bytes);
    QFETCH(uint, status);
    QByteArray avi = buildAvi(Layout(layout));
    // A field name that offsetsOf does not know gives -1, so with delta 0 the check below catches
    // it.
    const int at = (field == "0" ? 0 : offsetsOf(avi).value(field, -1)) + delta;
    QVERIFY(at >= 0);
    avi.replace(at, bytes.size(), bytes);
    AviReader reader;
    QCOMPARE(parseExact(avi, avi.size(), &reader), uint32_t(status));

    // Read from a drive the same header fails to open, whatever follows it.
    const QByteArray path = writeDriveFile(QStringLiteral("bad.avi"), avi + QByteArray(AVI_HEADER_LENGTH, '\0'));
    QVERIFY(!path.isEmpty());
    GfxFile *file = nullptr;
    QCOMPARE(gfxFileOpen(path.constData(), GFX_FILE_READ, &file), uint32_t(GFX_OK));
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[AVI_HEADER_LENGTH]);
    QCOMPARE(aviOpen(&reader, file, 0, buffer.get(), AVI_HEADER_LENGTH), uint32_t(GFX_ERR_FILE_FORMAT));
    gfxFileClose(file);
}

void TestAviReader::everyTruncationFails_data()
{
    QTest::addColumn<int>("layout");
    QTest::newRow("video only") << int(VideoOnly);
    QTest::newRow("video then audio") << int(VideoThenAudio);
    QTest::newRow("audio then video") << int(AudioThenVideo);
}

void TestAviReader::everyTruncationFails()
{
    QFETCH(int, layout);
    const QByteArray avi = buildAvi(Layout(layout));
    const QHash<QByteArray, int> at = offsetsOf(avi);
    // The header is whole once "movi" can be found before the last four bytes and, with audio,
    // the first audio chunk's size field is in.
    const int audio = layout == VideoOnly ? -1 : qMax(at["00wb"], at["01wb"]);
    const int whole = audio < 0 ? at["movi"] + 5 : audio + 8;
    for (int length = 0; length < avi.size(); ++length) {
        AviReader reader;
        const uint32_t status = parseExact(avi, length, &reader);
        // Every shorter length must fail with one of the parser's own codes; the message names the
        // length that did not.
        if (length < whole)
            QVERIFY2(status >= AVI_ERR_RIFF && status <= AVI_ERR_CHUNK, qPrintable(QString::number(length)));
        else
            QCOMPARE(status, uint32_t(GFX_OK));
    }
    // Cut at a tag, the check of that tag fails.
    const struct { const char *field; uint32_t status; } cuts[] = {
        {"P", AVI_ERR_LIST}, {"strl", AVI_ERR_STRL}, {"strh", AVI_ERR_STRH},
        {"F", AVI_ERR_STRF}, {"Q", AVI_ERR_LIST}, {"movi", AVI_ERR_MOVI},
    };
    // Cutting anywhere from a tag's first byte to its fourth makes that tag's check fail, e.g.
    // length strl + 2 gives AVI_ERR_STRL.
    for (const auto &cut : cuts) {
        AviReader reader;
        for (int inside = 0; inside < 4; ++inside)
            QCOMPARE(parseExact(avi, at[cut.field] + inside, &reader), cut.status);
    }
}

void TestAviReader::openThroughTheDrive()
{
    const QByteArray avi = buildAvi(VideoThenAudio);
    // Padding past the header lets aviOpen read a full AVI_HEADER_LENGTH.
    const QByteArray whole = avi + QByteArray(AVI_HEADER_LENGTH, '\x22');
    const QByteArray path = writeDriveFile(QStringLiteral("clip.avi"), whole);
    GfxFile *file = nullptr;
    QCOMPARE(gfxFileOpen(path.constData(), GFX_FILE_READ, &file), uint32_t(GFX_OK));
    AviReader reader;
    // The 0xAB fill makes any field that aviOpen does not set stand out in the checks below.
    memset(&reader, 0xAB, sizeof(reader));
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[AVI_HEADER_LENGTH]);
    QCOMPARE(aviOpen(&reader, file, uint32_t(whole.size()), buffer.get(), AVI_HEADER_LENGTH), uint32_t(GFX_OK));
    QCOMPARE(reader.frameWidth, kWidth);
    QCOMPARE(reader.frameHeight, kHeight);
    QCOMPARE(reader.totalFrames, kFrames);
    QCOMPARE(reader.frameTime, kFrameTime);
    QCOMPARE(reader.fileSize, uint32_t(whole.size()));
    QCOMPARE(reader.headerLength, AVI_HEADER_LENGTH);
    QCOMPARE(reader.buffer, buffer.get());
    // Before the first frame the chunk counter is -1; the first chunk is a video frame of 1000
    // bytes, none of whose data has been read.
    QCOMPARE(reader.chunkCounter, -1);
    QCOMPARE(reader.chunkTag, uint16_t(0x6463));
    QCOMPARE(reader.chunkSize, 1000u);
    QCOMPARE(reader.dataSize, 0u);

    // The file is left at the first frame's data, just after its chunk header.
    const int data = avi.indexOf("movi") + 12;
    uint32_t position = 0;
    // A seek by 0 from origin 1 reports the current position without moving.
    QCOMPARE(gfxFileSeek(file, 0, 1, &position), uint32_t(GFX_OK));
    QCOMPARE(int(position), data);

    // A rewind after reading elsewhere comes back to the same place.
    uint8_t scratch[16];
    // Moves away and reads, so the rewind has to seek back rather than stay put.
    QCOMPARE(gfxFileSeek(file, 5000, 0, nullptr), uint32_t(GFX_OK));
    QCOMPARE(gfxFileRead(file, scratch, sizeof(scratch), nullptr), uint32_t(GFX_OK));
    QCOMPARE(aviRewind(&reader, file), uint32_t(GFX_OK));
    QCOMPARE(gfxFileSeek(file, 0, 1, &position), uint32_t(GFX_OK));
    QCOMPARE(int(position), data);
    gfxFileClose(file);
}

void TestAviReader::shortFilesAreRefused()
{
    // However valid its header, a file shorter than the header buffer is refused.
    const QByteArray avi = buildAvi(VideoOnly);
    // Exactly AVI_HEADER_LENGTH bytes, padded with zeros.
    const QByteArray exact = avi + QByteArray(int(AVI_HEADER_LENGTH) - avi.size(), '\0');
    const struct { const char *name; QByteArray bytes; uint32_t status; } files[] = {
        {"short.avi", exact.left(exact.size() - 1), GFX_ERR_FILE_READ},
        {"exact.avi", exact, GFX_OK},
        {"empty.avi", QByteArray(), GFX_ERR_FILE_READ},
    };
    for (const auto &f : files) {
        const QByteArray path = writeDriveFile(QString::fromLatin1(f.name), f.bytes);
        GfxFile *file = nullptr;
        QCOMPARE(gfxFileOpen(path.constData(), GFX_FILE_READ, &file), uint32_t(GFX_OK));
        AviReader reader;
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[AVI_HEADER_LENGTH]);
        // One byte short and empty both fail the header read; exactly the header length opens.
        QCOMPARE(aviOpen(&reader, file, uint32_t(f.bytes.size()), buffer.get(), AVI_HEADER_LENGTH), f.status);
        gfxFileClose(file);
    }
}

void TestAviReader::firstChunkNotAFrame()
{
    // An index list right after "movi" does not stop the file from opening; only a rewind,
    // which must step frames, refuses it.
    const QByteArray avi = buildAvi(VideoOnly, "idx1") + QByteArray(AVI_HEADER_LENGTH, '\0');
    const QByteArray path = writeDriveFile(QStringLiteral("index.avi"), avi);
    GfxFile *file = nullptr;
    QCOMPARE(gfxFileOpen(path.constData(), GFX_FILE_READ, &file), uint32_t(GFX_OK));
    AviReader reader;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[AVI_HEADER_LENGTH]);
    QCOMPARE(aviOpen(&reader, file, uint32_t(avi.size()), buffer.get(), AVI_HEADER_LENGTH), uint32_t(GFX_OK));
    QCOMPARE(reader.frameWidth, kWidth);
    // The rewind needs the first chunk to be a frame, so it refuses the file as a format error.
    QCOMPARE(aviRewind(&reader, file), uint32_t(GFX_ERR_FILE_FORMAT));
    gfxFileClose(file);
}

void TestAviReader::moviAtTheEndOfTheHeader()
{
    // "movi" in the header's last bytes: the first chunk's header must lie wholly inside the
    // buffer before a rewind reads it.
    const QByteArray head = buildAvi(VideoOnly);
    const int movi = head.indexOf("movi");
    const int length = int(AVI_HEADER_LENGTH);
    // The 8-byte first chunk header starts 4 bytes after "movi": at length - 5 it begins at the
    // buffer's last byte, at length - 8 only 4 of its bytes fit, and only at length - 12 does it
    // end exactly at the buffer's end.
    const struct { int moviAt; uint32_t rewind; } cases[] = {
        {length - 5, GFX_ERR_FILE_FORMAT},
        {length - 8, GFX_ERR_FILE_FORMAT},
        {length - 12, GFX_OK},
    };
    for (const auto &c : cases) {
        // Keeps everything before the movi LIST header, then pads with a JUNK chunk; its 8 header
        // bytes and the LIST's 8 account for the 16 subtracted.
        QByteArray avi = head.left(movi - 8);
        const int junk = c.moviAt - avi.size() - 16;
        avi += "JUNK" + le32(quint32(junk)) + QByteArray(junk, '\0');
        // A movi list of 1000 bytes whose first chunk is a 100-byte frame.
        avi += "LIST" + le32(1000) + "movi" + "00dc" + le32(100);
        QCOMPARE(avi.indexOf("movi"), c.moviAt);
        avi += QByteArray(length, '\0');
        const QByteArray path = writeDriveFile(QStringLiteral("late.avi"), avi);
        GfxFile *file = nullptr;
        QCOMPARE(gfxFileOpen(path.constData(), GFX_FILE_READ, &file), uint32_t(GFX_OK));
        AviReader reader;
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[AVI_HEADER_LENGTH]);
        QCOMPARE(aviOpen(&reader, file, uint32_t(avi.size()), buffer.get(), AVI_HEADER_LENGTH), uint32_t(GFX_OK));
        QCOMPARE(int(reader.moviOffset), c.moviAt);
        QCOMPARE(aviRewind(&reader, file), c.rewind);
        gfxFileClose(file);
    }
}

void TestAviReader::fuzz()
{
    // A fixed seed makes every run reproducible.
    QRandomGenerator random(20261214);
    const QByteArray seeds[] = {buildAvi(VideoOnly), buildAvi(VideoThenAudio), buildAvi(AudioThenVideo)};
    int accepted = 0;
    for (int round = 0; round < 50000; ++round) {
        QByteArray avi;
        // Every tenth round is random bytes up to 599 long; every twentieth keeps the first 28
        // bytes of a valid header, so parsing reaches the fields after the avih tag.
        if (round % 10 == 0) {
            avi.resize(int(random.bounded(600)));
            for (char &c : avi)
                c = char(random.bounded(256));
            if (round % 20 == 0 && avi.size() >= 28)
                avi.replace(0, 28, seeds[0].left(28));
        } else {
            avi = seeds[round % 3];
            const int mutations = 1 + int(random.bounded(6));
            for (int m = 0; m < mutations; ++m) {
                const int at = int(random.bounded(avi.size()));
                // A single random byte, a random 32-bit field, or one within 63 of all ones to
                // provoke overflow.
                switch (random.bounded(3)) {
                case 0: avi[at] = char(random.bounded(256)); break;
                case 1: avi.replace(at & ~3, 4, le32(random.generate())); break;
                default: avi.replace(at & ~3, 4, le32(0xFFFFFFFF - random.bounded(64))); break;
                }
            }
            // The length is cut to anything from 0 to the full size.
            avi.truncate(int(random.bounded(avi.size() + 1)));
        }
        AviReader reader;
        const uint32_t status = parseExact(avi, avi.size(), &reader);
        // Every status is GFX_OK or one of the parser's codes up to AVI_ERR_CHUNK.
        QVERIFY(status <= AVI_ERR_CHUNK);
        if (status != GFX_OK)
            continue;
        ++accepted;
        // An accepted header must have "movi" inside it with at least one byte after the tag.
        QVERIFY(uint64_t(reader.moviOffset) + 4 < uint64_t(avi.size()));
        QCOMPARE(avi.mid(int(reader.moviOffset), 4), QByteArray("movi"));
        const QByteArray video = chunkIdText(reader.videoChunkId);
        QVERIFY(video.isEmpty() || video == "00dc" || video == "01dc");
    }
    // The mutations leave enough files whole that the accepting paths are walked too.
    QVERIFY(accepted > 100);
}

// The parser needs no GUI, so a core application is enough here; tst_video uses QTEST_MAIN for its
// graphics items.
QTEST_GUILESS_MAIN(TestAviReader)
#include "tst_avireader.moc"
