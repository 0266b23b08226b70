/*
 * Checks the video graphics object against small AVI files placed in a temporary directory that
 * serves as drive a: (the flash folder) and drive b: (the sd folder). initTestCase writes every
 * fixture once and sets the drive roots, so each later test loads files by drive path such as
 * "a:/clip.avi". Tests change the object through its property table with edit(), then inspect its
 * record and runtime state with unloaded() and showsPlaceholder(), the two outcomes the tests
 * accept after a load. The clone tests check that each copy gets its own read buffer, reader and
 * file handle, and so still works after its source is gone.
 */
#include "avibuilder.h"
#include "gfxfile.h"
#include "hvgfxobject_video.h"
#include "objecttests.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Indices of rows in the object's property table, in the row order that newVideo checks (Z-Index
// is row 4, Option Flags 6, Opacity 11); edit() addresses rows by these numbers.
enum Row { RowZ = 4, RowOptions = 6, RowFilename = 7, RowLoops = 8, RowStart = 9, RowEnd = 10, RowOpacity = 11 };

// A whole video file: the header, then frame data enough for the header read to be full.
QByteArray aviFile(const QByteArray &header) { return header + QByteArray(int(AVI_HEADER_LENGTH), '\x22'); }

// The header with the four bytes at the first place of tag (from the offset on) replaced.
QByteArray patched(QByteArray avi, const char *tag, const QByteArray &bytes, int from = 0)
{
    // The from offset skips earlier copies of the same tag; noaudiochunk.avi uses it to search
    // only from "movi" on, so the first audio data chunk is renamed rather than an earlier match.
    return avi.replace(avi.indexOf(tag, from), bytes.size(), bytes);
}

// A failed or emptied load leaves nothing to show and no file open.
bool unloaded(const HVGfxObject_Video &video)
{
    // All five must hold: no open file, no pixel buffer, a 0 by 0 size and no pixel format, so a
    // load that fails part way cannot pass.
    const GfxObjectRecord &r = video.record;
    return !video.state.file && !r.buffer && r.bufferWidth == 0 && r.bufferHeight == 0
           && r.pixelFormat == GFX_PIXFMT_NONE;
}

// A loaded video shows its frame size in the placeholder colour and keeps its file open.
bool showsPlaceholder(const HVGfxObject_Video &video, uint32_t width, uint32_t height)
{
    // A zero-area frame, such as the 0 by 0 one from text.avi, may have no buffer but must still
    // hold its file; otherwise every pixel must be the placeholder, e.g. all 5000 pixels of the
    // 100 by 50 clip on drive b.
    const GfxObjectRecord &r = video.record;
    return video.state.file && r.bufferWidth == width && r.bufferHeight == height
           && r.pixelFormat == GFX_PIXFMT_RGB565 && (width * height == 0 || r.buffer)
           && countOf(r, GFX_VIDEO_PLACEHOLDER) == int(width * height);
}

} // namespace

// Qt Test runs each private slot as one test, in declaration order, after initTestCase; m_dir
// lives for the whole run, so the fixtures stay readable by every test.
class TestVideo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newVideo();
    void loading_data();
    void loading();
    void editsReload();
    void randomHeadersThroughTheObject();
    void clones();
    void cloneOfAVanishedFile();
    void copiedTypePartShowsTheSame();

private:
    void writeFile(const QString &name, const QByteArray &bytes);

    // Removed together with its contents when the test object is destroyed; it holds both drive
    // roots and every fixture.
    QTemporaryDir m_dir;
};

// A failing QVERIFY or QCOMPARE returns only from this helper, so the caller continues and its own
// later checks then fail on the missing file.
void TestVideo::writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(m_dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

void TestVideo::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // This creates a directory named like a video; the "a folder" row expects opening it to fail
    // with GFX_ERR_STORAGE.
    QVERIFY(QDir(m_dir.path()).mkpath("flash/folder.avi"));
    QVERIFY(QDir(m_dir.path()).mkpath("sd"));
    // From here on "a:" paths resolve under flash and "b:" paths under sd.
    QCOMPARE(setDriveRoots(QFile::encodeName(m_dir.filePath("flash")).constData(),
                           QFile::encodeName(m_dir.filePath("sd")).constData()),
             uint32_t(GFX_OK));
    const QByteArray clip = buildAvi(VideoOnly);
    writeFile("flash/clip.avi", aviFile(clip));
    // The sd clip is 100 by 50, unlike the flash clip, so the "drive b" row can tell from the
    // frame size which drive was read.
    writeFile("sd/clip.avi", aviFile(buildAvi(VideoOnly, QByteArray(), 100, 50)));
    writeFile("flash/audio.avi", aviFile(buildAvi(VideoThenAudio)));
    writeFile("flash/audiofirst.avi", aviFile(buildAvi(AudioThenVideo)));
    // 480 by 128 must load, while 481 wide and 129 high must be refused with GFX_ERR_GFX_SIZE,
    // which fixes both limits exactly.
    writeFile("flash/screen.avi", aviFile(buildAvi(VideoOnly, QByteArray(), 480, 128)));
    writeFile("flash/wide.avi", aviFile(buildAvi(VideoOnly, QByteArray(), 481, 100)));
    writeFile("flash/tall.avi", aviFile(buildAvi(VideoOnly, QByteArray(), 100, 129)));
    // Both dimensions are all ones, so their product overflows 32 bits; the load still has to
    // refuse the size rather than wrap round to a small buffer.
    writeFile("flash/huge.avi", aviFile(buildAvi(VideoOnly, QByteArray(), 0xFFFFFFFF, 0xFFFFFFFF)));
    // A valid header, but the file is one byte shorter than AVI_HEADER_LENGTH, so the full header
    // read fails with GFX_ERR_FILE_READ.
    writeFile("flash/short.avi", clip + QByteArray(int(AVI_HEADER_LENGTH) - clip.size() - 1, '\x22'));
    // An index list right after "movi"; opening still succeeds, as tst_avireader's
    // firstChunkNotAFrame also shows.
    writeFile("flash/index.avi", aviFile(buildAvi(VideoOnly, "idx1")));
    writeFile("flash/text.avi", aviFile(buildAvi(TextStream)));
    writeFile("flash/rifx.avi", aviFile(patched(clip, "RIFF", "RIFX")));
    writeFile("flash/h264.avi", aviFile(patched(clip, "MJPG", "H264")));
    // Bytes 28 to 31 are the main header's size field; all ones makes it reach past the header,
    // which must be refused as a format error.
    writeFile("flash/hugelist.avi", aviFile(clip.left(28) + le32(0xFFFFFFFF) + clip.mid(32)));
    const QByteArray audio = buildAvi(VideoThenAudio);
    // The search starts at "movi", so only the data chunk is renamed and the header's audio stream
    // is left intact.
    writeFile("flash/noaudiochunk.avi", aviFile(patched(audio, "01wb", "01wX", audio.indexOf("movi"))));
}

void TestVideo::newVideo()
{
    HVGfxObject_Video video(nullptr, 6);
    const GfxObjectRecord &r = video.record;
    QCOMPARE(r.type, uint32_t(GFX_OBJ_VIDEO));
    // A new object is set up but has nothing loaded; endFrame INT32_MAX stands for the end of the
    // video, and shownFrame -1 means no frame has been drawn yet.
    QCOMPARE(int(r.setUp), 1);
    QVERIFY(unloaded(video));
    // The record points into the object's own members; a clone has to point these at its own
    // copies, which clones() checks.
    QCOMPARE(r.typePart, static_cast<void *>(&video.props));
    QCOMPARE(r.runtimeState, static_cast<void *>(&video.state));
    QVERIFY(video.readBuffer);
    QCOMPARE(r.typeData1, static_cast<void *>(video.readBuffer));
    QCOMPARE(video.props.endFrame, INT32_MAX);
    QCOMPARE(video.state.shownFrame, -1);
    QCOMPARE(video.state.playState, uint32_t(GFX_VIDEO_NOT_LOADED));
    QVERIFY(video.propertyDelegate());

    const QAbstractItemModel *model = video.tableModel;
    QCOMPARE(rowLabels(model), (QStringList{"Object Type", "ID Number", "X Coordinate", "Y Coordinate", "Z-Index",
                                            "Touch Reporting", "Option Flags", "Filename", "Loop Count",
                                            "Start Frame", "End Frame", "Opacity"}));
    // The editor kind of each row, in table order.
    QCOMPARE(rowKinds(model), (QList<int>{7, 0, 1, 1, 2, 9, 11, 13, 3, 5, 5, 3}));
    // Only edits to these three rows reload the video; editsReload relies on the other rows
    // leaving the runtime state alone.
    QCOMPARE(redrawRows(video.tableModel), (QList<int>{RowFilename, RowStart, RowEnd}));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Video"));
    QCOMPARE(model->index(RowFilename, 1).data().toString(), QStringLiteral("..."));
    // The file name editor accepts at most 128 characters.
    QCOMPARE(model->index(RowFilename, 1).data(HVGfxObjectTable::MaxRole).toInt(), 128);
    QCOMPARE(model->index(RowOptions, 1).data().toString(), QStringLiteral("None"));

    // The end frame keeps its "to the end" value until edited; the table then holds the range.
    QCOMPARE(model->index(RowEnd, 1).data().toInt(), INT32_MAX);
    // Both frame rows accept 0 to 65535: 65536 and -1 are refused and 65535 is taken, so after the
    // loop the end frame is 65535.
    for (int row : {int(RowStart), int(RowEnd)}) {
        QVERIFY(!edit(video, row, 65536));
        QVERIFY(!edit(video, row, -1));
        QVERIFY(edit(video, row, 65535));
    }
    QCOMPARE(video.props.endFrame, 65535);
    // Changing options with no file name reloads nothing and leaves the object empty.
    QVERIFY(edit(video, RowOptions, GFX_VIDEO_START_PLAYING));
    QCOMPARE(model->index(RowOptions, 1).data().toString(), QStringLiteral("Start Playing"));
    QVERIFY(unloaded(video));
}

void TestVideo::loading_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("options");
    QTest::addColumn<uint>("status");
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("height");

    const uint ok = GFX_OK, format = GFX_ERR_FILE_FORMAT;
    QTest::newRow("video only") << "a:/clip.avi" << 0 << ok << kWidth << kHeight;
    // Upper case and the missing slash after "b:" on the next row must resolve to the same files
    // as lower-case "a:/clip.avi".
    QTest::newRow("start playing") << "A:/CLIP.AVI" << int(GFX_VIDEO_START_PLAYING) << ok << kWidth << kHeight;
    QTest::newRow("drive b") << "b:clip.avi" << 0 << ok << 100u << 50u;
    QTest::newRow("video then audio") << "a:audio.avi" << 0 << ok << kWidth << kHeight;
    QTest::newRow("audio then video") << "a:audiofirst.avi" << 0 << ok << kWidth << kHeight;
    QTest::newRow("the whole screen") << "a:screen.avi" << 0 << ok << 480u << 128u;
    QTest::newRow("index after movi") << "a:index.avi" << 0 << ok << kWidth << kHeight;
    // A first stream that is neither video nor audio still loads, but with a 0 by 0 frame.
    QTest::newRow("other first stream") << "a:text.avi" << 0 << ok << 0u << 0u;
    QTest::newRow("one column too wide") << "a:wide.avi" << 0 << uint(GFX_ERR_GFX_SIZE) << 0u << 0u;
    QTest::newRow("one row too high") << "a:tall.avi" << 0 << uint(GFX_ERR_GFX_SIZE) << 0u << 0u;
    QTest::newRow("largest frame size") << "a:huge.avi" << 0 << uint(GFX_ERR_GFX_SIZE) << 0u << 0u;
    QTest::newRow("shorter than the header") << "a:short.avi" << 0 << uint(GFX_ERR_FILE_READ) << 0u << 0u;
    QTest::newRow("not RIFF") << "a:rifx.avi" << 0 << format << 0u << 0u;
    QTest::newRow("not Motion-JPEG") << "a:h264.avi" << 0 << format << 0u << 0u;
    QTest::newRow("main header size too large") << "a:hugelist.avi" << 0 << format << 0u << 0u;
    QTest::newRow("audio without audio chunk") << "a:noaudiochunk.avi" << 0 << format << 0u << 0u;
    QTest::newRow("missing") << "a:nothere.avi" << 0 << uint(GFX_ERR_STORAGE) << 0u << 0u;
    QTest::newRow("a folder") << "a:folder.avi" << 0 << uint(GFX_ERR_STORAGE) << 0u << 0u;
    // "a:/" has no file name and ".." may not leave the drive root; both give
    // GFX_ERR_FILE_NOT_FOUND instead of a storage error.
    QTest::newRow("no file name") << "a:/" << 0 << uint(GFX_ERR_FILE_NOT_FOUND) << 0u << 0u;
    QTest::newRow("outside the drive") << "a:../sd/clip.avi" << 0 << uint(GFX_ERR_FILE_NOT_FOUND) << 0u << 0u;
    // An empty name succeeds and simply loads nothing.
    QTest::newRow("empty") << "" << 0 << ok << 0u << 0u;
}

void TestVideo::loading()
{
    QFETCH(QString, path);
    QFETCH(int, options);
    QFETCH(uint, status);
    QFETCH(uint, width);
    QFETCH(uint, height);

    HVGfxObject_Video video(nullptr, 1);
    // Options and the start frame are set before the file name, so the load triggered by the name
    // edit, and the explicit loadVideo after it, both see them.
    QVERIFY(edit(video, RowOptions, options));
    QVERIFY(edit(video, RowStart, 7));
    QVERIFY(edit(video, RowFilename, path));
    // An empty name is shown as "..." instead of a blank cell.
    QCOMPARE(video.tableModel->index(RowFilename, 1).data().toString(), path.isEmpty() ? QStringLiteral("...") : path);
    QCOMPARE(video.loadVideo(), uint32_t(status));
    // Failure and an empty name end the same way: nothing loaded, NOT_LOADED state and no image to
    // draw.
    if (status != GFX_OK || path.isEmpty()) {
        QVERIFY(unloaded(video));
        QCOMPARE(video.state.playState, uint32_t(GFX_VIDEO_NOT_LOADED));
        QVERIFY(HVGraphicsItem::bufferImage(&video.record).isNull());
        return;
    }
    QVERIFY(showsPlaceholder(video, width, height));
    QCOMPARE(video.item->boundingRect(), QRectF(10, 10, width, height));
    // With Start Playing set the load leaves the video playing, otherwise stopped; the current
    // frame begins at the start frame 7, and nothing counts as shown until it is drawn.
    QCOMPARE(video.state.playState, uint32_t(options ? GFX_VIDEO_PLAYING : GFX_VIDEO_STOPPED));
    QCOMPARE(video.state.currentFrame, 7);
    QCOMPARE(video.state.shownFrame, -1);
    QCOMPARE(video.state.reader.buffer, video.readBuffer);
    QCOMPARE(video.state.reader.frameTime, kFrameTime);
    // A reference image, enlarged twice, is saved for one row only.
    if (path == QLatin1String("a:/clip.avi"))
        QVERIFY(saveLook(video, QStringLiteral("video_320x120"), 2));
}

void TestVideo::editsReload()
{
    HVGfxObject_Video video(nullptr, 1);
    QVERIFY(edit(video, RowFilename, QStringLiteral("a:/clip.avi")));
    QVERIFY(showsPlaceholder(video, kWidth, kHeight));
    QCOMPARE(video.state.playState, uint32_t(GFX_VIDEO_STOPPED));

    // A reload starts again at the start frame; these rows are stored without one, so the play
    // state set by the last load stays.
    video.state.currentFrame = 99;
    // None of these four rows reloads, so the marker 99 in currentFrame survives and the play
    // state stays as the last load left it.
    QVERIFY(edit(video, RowOptions, GFX_VIDEO_START_PLAYING));
    QVERIFY(edit(video, RowLoops, 3));
    QVERIFY(edit(video, RowOpacity, 128));
    QVERIFY(edit(video, RowZ, 5));
    QCOMPARE(video.state.currentFrame, 99);
    QCOMPARE(video.state.playState, uint32_t(GFX_VIDEO_STOPPED));
    QCOMPARE(int(video.props.loopCount), 3);

    // An end frame edit reloads: the current frame goes back to the start frame 0, and the Start
    // Playing option set above now takes effect.
    QVERIFY(edit(video, RowEnd, 100));
    QCOMPARE(video.state.currentFrame, 0);
    QCOMPARE(video.state.playState, uint32_t(GFX_VIDEO_PLAYING));
    QVERIFY(edit(video, RowStart, 12));
    QCOMPARE(video.state.currentFrame, 12);

    // A file that does not load empties the object; the table keeps the name.
    QVERIFY(edit(video, RowFilename, QStringLiteral("a:wide.avi")));
    // The failed load empties the object, but the table still shows the name that was entered.
    QVERIFY(unloaded(video));
    QCOMPARE(video.tableModel->index(RowFilename, 1).data().toString(), QStringLiteral("a:wide.avi"));
    QVERIFY(edit(video, RowFilename, QStringLiteral("b:clip.avi")));
    QVERIFY(showsPlaceholder(video, 100, 50));
    QCOMPARE(video.item->boundingRect(), QRectF(10, 10, 100, 50));
    QVERIFY(edit(video, RowFilename, QString()));
    QVERIFY(unloaded(video));
    // After the empty name the item's bounds shrink to zero size at the same place.
    QCOMPARE(video.item->boundingRect(), QRectF(10, 10, 0, 0));
}

void TestVideo::randomHeadersThroughTheObject()
{
    // Whatever the header holds, a load either shows a frame that fits the screen with the file
    // open or leaves nothing, and reads nothing outside its buffers (the sanitizers watch).
    QRandomGenerator random(11);
    // Three seeds so that mutations hit all three stream layouts.
    const QByteArray seeds[] = {buildAvi(VideoOnly), buildAvi(VideoThenAudio), buildAvi(AudioThenVideo)};
    HVGfxObject_Video video(nullptr, 1);
    // Each round rewrites random.avi under the same name, and loadVideo opens it again.
    QVERIFY(edit(video, RowFilename, QStringLiteral("a:random.avi")));
    int loaded = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray avi = seeds[round % 3];
        for (int m = 1 + int(random.bounded(4)); m > 0; --m) {
            // Masking with ~3 aligns each mutation to 4 bytes, so it replaces a whole 32-bit
            // field.
            const int at = int(random.bounded(avi.size())) & ~3;
            // Half of the values are random; the rest lie within 15 of all ones, so size sums are
            // likely to overflow.
            avi.replace(at, 4, random.bounded(2) ? le32(random.generate()) : le32(0xFFFFFFFF - random.bounded(16)));
        }
        QByteArray file = aviFile(avi);
        // Every seventh file is also cut at a random length, often shorter than the header, which
        // should give GFX_ERR_FILE_READ.
        if (round % 7 == 0)
            file.truncate(int(random.bounded(file.size())));
        writeFile("flash/random.avi", file);
        const uint32_t status = video.loadVideo();
        if (status != GFX_OK) {
            // Only these three errors may come back from a bad file.
            QVERIFY(status == GFX_ERR_FILE_READ || status == GFX_ERR_FILE_FORMAT || status == GFX_ERR_GFX_SIZE);
            QVERIFY(unloaded(video));
            continue;
        }
        ++loaded;
        const uint32_t width = video.record.bufferWidth, height = video.record.bufferHeight;
        QVERIFY(width <= GFX_VIDEO_MAX_WIDTH && height <= GFX_VIDEO_MAX_HEIGHT);
        QVERIFY(showsPlaceholder(video, width, height));
    }
    // More than 10 of the 300 loads must succeed, so the success branch is exercised as well.
    QVERIFY(loaded > 10);
}

void TestVideo::clones()
{
    HVGfxObject_Video empty(nullptr, 4);
    // Even a copy of an empty object gets its own read buffer and the Start Playing option, while
    // staying not loaded.
    std::unique_ptr<HVGfxObject_Video> copy = cloneOf(empty);
    QVERIFY(unloaded(*copy));
    QCOMPARE(copy->record.typeData1, static_cast<void *>(copy->readBuffer));
    QVERIFY(copy->readBuffer && copy->readBuffer != empty.readBuffer);
    QCOMPARE(copy->props.options, uint32_t(GFX_VIDEO_START_PLAYING));
    QCOMPARE(copy->state.playState, uint32_t(GFX_VIDEO_NOT_LOADED));

    {
        HVGfxObject_Video source(nullptr, 9);
        QVERIFY(edit(source, RowZ, 3));
        QVERIFY(edit(source, RowStart, 5));
        QVERIFY(edit(source, RowFilename, QStringLiteral("a:audio.avi")));
        QVERIFY(showsPlaceholder(source, kWidth, kHeight));
        copy = cloneOf(source);

        // The copy has no parent, so it is not owned by any Qt object; the unique_ptr owns it.
        QVERIFY(!copy->parent());
        QCOMPARE(int(copy->record.id), 9);
        QCOMPARE(copy->item->zValue(), 3.0);
        QCOMPARE(copy->record.typePart, static_cast<void *>(&copy->props));
        QCOMPARE(copy->record.runtimeState, static_cast<void *>(&copy->state));
        // Its own read buffer, reader, file and pixels; the same look.
        QCOMPARE(copy->record.typeData1, static_cast<void *>(copy->readBuffer));
        QVERIFY(copy->readBuffer != source.readBuffer);
        QCOMPARE(copy->state.reader.buffer, copy->readBuffer);
        // The copy opens the file again for itself instead of sharing the source's handle.
        QVERIFY(copy->state.file && copy->state.file != source.state.file);
        QVERIFY(copy->record.buffer != source.record.buffer);
        // Different buffers with identical bytes: the copy draws the same placeholder.
        QCOMPARE(bytesOf(copy->record), bytesOf(source.record));
        // audio.avi has an audio stream, so the copy's reader carries its sample rate.
        QCOMPARE(copy->state.reader.audioRate, kRate);
        // The simulation copy plays; the design object is left as it was.
        QCOMPARE(copy->props.options, uint32_t(GFX_VIDEO_START_PLAYING));
        QCOMPARE(copy->state.playState, uint32_t(GFX_VIDEO_PLAYING));
        QCOMPARE(copy->state.currentFrame, 5);
        QCOMPARE(source.props.options, 0u);
        QCOMPARE(source.state.playState, uint32_t(GFX_VIDEO_STOPPED));
    }
    // The source is gone: the copy still reads its header through its own buffer and file.
    QCOMPARE(aviRewind(&copy->state.reader, copy->state.file), uint32_t(GFX_OK));
    QVERIFY(showsPlaceholder(*copy, kWidth, kHeight));
    QVERIFY(saveLook(*copy, QStringLiteral("video_clone"), 2));
}

void TestVideo::cloneOfAVanishedFile()
{
    // Written just for this test so that it can be deleted while loaded.
    writeFile("flash/gone.avi", aviFile(buildAvi(VideoOnly)));
    HVGfxObject_Video source(nullptr, 2);
    QVERIFY(edit(source, RowFilename, QStringLiteral("a:gone.avi")));
    QVERIFY(showsPlaceholder(source, kWidth, kHeight));
    // The source already holds the file open; the copy made afterwards has to open it by name.
    QVERIFY(QFile::remove(m_dir.filePath("flash/gone.avi")));

    // The copy opens the file for itself and finds nothing; the source keeps what it holds.
    std::unique_ptr<HVGfxObject_Video> copy = cloneOf(source);
    // The copy's load fails and leaves it empty, but its reader still points at its own buffer.
    QVERIFY(unloaded(*copy));
    QCOMPARE(copy->state.reader.buffer, copy->readBuffer);
    QVERIFY(showsPlaceholder(source, kWidth, kHeight));
    // The source still reads through its own open handle.
    QCOMPARE(aviRewind(&source.state.reader, source.state.file), uint32_t(GFX_OK));
}

void TestVideo::copiedTypePartShowsTheSame()
{
    // A design copy takes the source's type part and rebuilds: it shows the same video without
    // the file being picked again.
    HVGfxObject_Video source(nullptr, 1);
    QVERIFY(edit(source, RowStart, 3));
    QVERIFY(edit(source, RowFilename, QStringLiteral("a:audiofirst.avi")));
    HVGfxObject_Video copy(nullptr, 2);
    // Copying props carries the file name and start frame; rebuildBuffer then opens the file again
    // from the name.
    copy.props = source.props;
    copy.rebuildBuffer();
    QVERIFY(showsPlaceholder(copy, kWidth, kHeight));
    QCOMPARE(bytesOf(copy.record), bytesOf(source.record));
    QVERIFY(copy.state.file != source.state.file);
    QCOMPARE(copy.state.reader.buffer, copy.readBuffer);
    // In audiofirst.avi video is the second stream, so its data chunks have id "01dc".
    QCOMPARE(QByteArray(copy.state.reader.videoChunkId, 4), QByteArray("01dc"));
    QCOMPARE(copy.state.currentFrame, 3);
    QCOMPARE(copy.tableModel->index(RowFilename, 1).data().toString(), QStringLiteral("a:audiofirst.avi"));
}

QTEST_MAIN(TestVideo)
#include "tst_video.moc"
