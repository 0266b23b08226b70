/*
 * Qt Test cases for the image object, run against PNG and BMP files that are written under a
 * temporary flash root (drive a:) and sd root (drive b:). They check how gfxImage_Load fills the
 * up, down and disabled picture slots in typeData1, typeData2 and typeData3, and which of them the
 * record's buffer points at after edits, option changes and touch events. They also check that
 * clones get their own copies of the pictures. initTestCase must run first, because every other
 * case loads the files it writes.
 */
#include "gfxfile.h"
#include "hvgfxobject_image.h"
#include "objecttests.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Indices into the property table, in the row order that newImage checks: Option Flags is 6, the
// three filenames are 7 to 9 and Opacity is 10.
enum Row { RowOptions = 6, RowUp = 7, RowDown = 8, RowDisabled = 9, RowOpacity = 10 };

// A picture of one colour with a transparent first column when it has alpha.
QImage picture(int width, int height, QRgb colour, bool alpha = true)
{
    // ARGB32 keeps the transparent column through saving; RGB32 gives a picture without alpha,
    // which the "down without alpha" and drive b rows depend on.
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(colour);
    // Only pictures with alpha get the transparent first column, so the saved file has real
    // transparency and not just an alpha format.
    if (alpha)
        for (int y = 0; y < height; ++y)
            image.setPixel(0, y, qRgba(0, 0, 0, 0));
    return image;
}

const GfxImage *pictureOf(const HVGfxObject_Image &image, int which)
{
    // 1 picks the up slot and 2 the down slot; any other value picks the disabled slot.
    const void *data = which == 1 ? image.record.typeData1 : which == 2 ? image.record.typeData2 : image.record.typeData3;
    return static_cast<const GfxImage *>(data);
}

// Which picture the buffer names: "up", "down", "disabled" or "none".
QString shown(const HVGfxObject_Image &image)
{
    // The buffer pointer is compared with each picture's pixels in the order up, down, disabled,
    // and the first match wins. A buffer that matches none gives "other", which no case expects,
    // so a stray buffer shows up in the failure message.
    for (int which = 1; which <= 3; ++which)
        if (pictureOf(image, which) && image.record.buffer == pictureOf(image, which)->pixels)
            return QStringList{"up", "down", "disabled"}[which - 1];
    return image.record.buffer ? QStringLiteral("other") : QStringLiteral("none");
}

void setPath(char (&field)[GFX_IMAGE_PATH_SIZE], const char *path)
{
    // Zeroing the whole field first leaves no bytes from a longer earlier path. Because strncpy
    // copies at most size minus one, the last byte stays zero even when the path is cut short.
    memset(field, 0, sizeof(field));
    strncpy(field, path, sizeof(field) - 1);
}

} // namespace

class TestImage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newImage();
    void loading_data();
    void loading();
    void editsReloadAndSelect();
    void touches_data();
    void touches();
    void clones();
    void bootLogoWithoutDrives();

private:
    // Holds both drive roots for the life of the test object, so the files written once stay there
    // for every case.
    QTemporaryDir m_dir;
};

void TestImage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath("flash"));
    QVERIFY(QDir(m_dir.path()).mkpath("sd"));
    QCOMPARE(setDriveRoots(QFile::encodeName(m_dir.filePath("flash")).constData(),
                           QFile::encodeName(m_dir.filePath("sd")).constData()),
             uint32_t(GFX_OK));
    const QString flash = m_dir.filePath("flash/");
    QVERIFY(picture(40, 20, qRgba(40, 160, 40, 255)).save(flash + "up.png"));
    QVERIFY(picture(40, 20, qRgba(200, 40, 40, 255)).save(flash + "down.png"));
    QVERIFY(picture(40, 20, qRgba(120, 120, 120, 255)).save(flash + "disabled.png"));
    // One column wider than the other files, so using it as down or disabled fails the size match
    // with GFX_ERR_FILE_FORMAT.
    QVERIFY(picture(41, 20, qRgba(0, 0, 200, 255)).save(flash + "wider.png"));
    QVERIFY(picture(40, 20, qRgba(0, 0, 200, 255), false).save(flash + "opaque.png"));
    QVERIFY(picture(40, 20, qRgba(0, 200, 200, 255), false).save(m_dir.filePath("sd/photo.bmp")));
}

void TestImage::newImage()
{
    // A new image holds no picture: null buffer, zero size and no pixel format until a load
    // succeeds.
    HVGfxObject_Image image(nullptr, 8);
    const GfxObjectRecord &r = image.record;
    QCOMPARE(r.type, uint32_t(GFX_OBJ_IMAGE));
    QCOMPARE(r.pixelFormat, uint32_t(GFX_PIXFMT_NONE));
    QCOMPARE(int(r.setUp), 1);
    QVERIFY(!r.buffer);
    QCOMPARE(r.bufferWidth, 0u);
    QCOMPARE(r.typePart, static_cast<void *>(&image.props));
    QCOMPARE(r.runtimeState, static_cast<void *>(&image.state));
    QVERIFY(image.propertyDelegate());

    const QAbstractItemModel *model = image.tableModel;
    QCOMPARE(rowLabels(model), (QStringList{"Object Type", "ID Number", "X Coordinate", "Y Coordinate", "Z-Index",
                                            "Touch Reporting", "Option Flags", "Filename Up", "Filename Down",
                                            "Filename Disabled", "Opacity"}));
    // The three filename rows share kind 12. Only the option row and the filename rows appear in
    // redrawRows.
    QCOMPARE(rowKinds(model), (QList<int>{7, 0, 1, 1, 2, 9, 11, 12, 12, 12, 3}));
    QCOMPARE(redrawRows(image.tableModel), (QList<int>{6, 7, 8, 9}));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Image"));
    // An empty filename shows as "..."; the path length is capped at 128 through MaxRole.
    QCOMPARE(model->index(RowUp, 1).data().toString(), QStringLiteral("..."));
    QCOMPARE(model->index(RowUp, 1).data(HVGfxObjectTable::MaxRole).toInt(), 128);
    // 31 sets bits 0 to 4, and the display lists the five named flags in bit order.
    QVERIFY(edit(image, RowOptions, 31));
    QCOMPARE(model->index(RowOptions, 1).data().toString(),
             QStringLiteral("Disabled, Is Button, Toggle Button, Start Down, State Report"));
}

void TestImage::loading_data()
{
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("down");
    QTest::addColumn<QString>("disabled");
    QTest::addColumn<uint>("status");
    QTest::addColumn<QString>("kept");   // which pictures are held: u, d, x

    // A failed down picture (missing, wrong width or no alpha) returns the error and drops both
    // down and disabled. A missing disabled picture is tolerated with GFX_OK, but a wrong-width
    // one is an error. Without up, nothing is kept.
    QTest::newRow("all three") << "a:up.png" << "a:down.png" << "a:disabled.png" << uint(GFX_OK) << "udx";
    // Drive letter and file name match regardless of case, and "a:/" is accepted as well as "a:".
    QTest::newRow("up only") << "A:/UP.PNG" << "" << "" << uint(GFX_OK) << "u";
    QTest::newRow("opaque up from drive b") << "b:photo.bmp" << "" << "" << uint(GFX_OK) << "u";
    QTest::newRow("down of another width") << "a:up.png" << "a:wider.png" << "a:disabled.png"
                                           << uint(GFX_ERR_FILE_FORMAT) << "u";
    QTest::newRow("down without alpha") << "a:up.png" << "a:opaque.png" << "" << uint(GFX_ERR_FILE_FORMAT) << "u";
    QTest::newRow("down missing") << "a:up.png" << "a:nothere.png" << "a:disabled.png"
                                  << uint(GFX_ERR_FILE_NOT_FOUND) << "u";
    QTest::newRow("disabled missing") << "a:up.png" << "a:down.png" << "a:nothere.png" << uint(GFX_OK) << "ud";
    QTest::newRow("disabled of another width") << "a:up.png" << "" << "a:wider.png" << uint(GFX_ERR_FILE_FORMAT)
                                               << "u";
    QTest::newRow("up missing") << "a:nothere.png" << "a:down.png" << "" << uint(GFX_ERR_FILE_NOT_FOUND) << "";
    // A path that climbs out of its drive with ".." is reported as not found, even though the file
    // exists on the other drive.
    QTest::newRow("up outside the drive") << "a:../sd/photo.bmp" << "" << "" << uint(GFX_ERR_FILE_NOT_FOUND) << "";
    QTest::newRow("boot logo") << "HVBOOTLOGO" << "" << "" << uint(GFX_OK) << "u";
    // The built-in boot logo is accepted only as the up picture.
    QTest::newRow("boot logo only for up") << "a:up.png" << "HVBOOTLOGO" << "" << uint(GFX_ERR_FILE_NOT_FOUND) << "u";
}

void TestImage::loading()
{
    QFETCH(QString, up);
    QFETCH(QString, down);
    QFETCH(QString, disabled);
    QFETCH(uint, status);
    QFETCH(QString, kept);

    HVGfxObject_Image image(nullptr, 1);
    setPath(image.props.fileUp, up.toUtf8().constData());
    setPath(image.props.fileDown, down.toUtf8().constData());
    setPath(image.props.fileDisabled, disabled.toUtf8().constData());
    // The engine's load is called directly, so the raw status is compared rather than the table
    // edit's result.
    QCOMPARE(gfxImage_Load(&image.record), uint32_t(status));
    QCOMPARE(pictureOf(image, 1) != nullptr, kept.contains('u'));
    QCOMPARE(pictureOf(image, 2) != nullptr, kept.contains('d'));
    QCOMPARE(pictureOf(image, 3) != nullptr, kept.contains('x'));
    QCOMPARE(shown(image), kept.contains('u') ? QStringLiteral("up") : QStringLiteral("none"));
    if (const GfxImage *picture = pictureOf(image, 1)) {
        QCOMPARE(image.record.bufferWidth, uint32_t(picture->width));
        QCOMPARE(image.record.bufferHeight, uint32_t(picture->height));
        QCOMPARE(image.record.pixelFormat, picture->pixelFormat);
    }
    if (up == QLatin1String("HVBOOTLOGO")) {
        QCOMPARE(image.record.bufferWidth, 480u);
        QCOMPARE(image.record.bufferHeight, 128u);
        QCOMPARE(image.record.pixelFormat, uint32_t(GFX_PIXFMT_ARGB8888));
        // The boot logo is a built-in 480 x 128 ARGB8888 picture that does not depend on the drive
        // files.
        QVERIFY(saveLook(image, QStringLiteral("image_bootlogo"), 1));
    }
    if (up == QLatin1String("b:photo.bmp"))
        QCOMPARE(image.record.pixelFormat, uint32_t(GFX_PIXFMT_RGB565));
    // A second load keeps what is there and only tries what is missing.
    const void *buffer = image.record.buffer;
    // The status is ignored because slots that stay missing fail again. Only the up buffer pointer
    // is checked, and it must not be replaced.
    gfxImage_Load(&image.record);
    if (kept.contains('u'))
        QCOMPARE(image.record.buffer, buffer);
}

void TestImage::editsReloadAndSelect()
{
    HVGfxObject_Image image(nullptr, 1);
    QVERIFY(edit(image, RowUp, QStringLiteral("a:up.png")));
    QCOMPARE(shown(image), QStringLiteral("up"));
    // The item takes the size of the up picture (40 x 20) at the object's position 10,10.
    QCOMPARE(image.item->boundingRect(), QRectF(10, 10, 40, 20));
    QCOMPARE(image.tableModel->index(RowUp, 1).data().toString(), QStringLiteral("a:up.png"));
    QVERIFY(saveLook(image, QStringLiteral("image_up")));

    // "Disabled" without a disabled picture shows the up picture; with one, at once that one.
    QVERIFY(edit(image, RowOptions, GFX_IMAGE_DISABLED));
    QCOMPARE(shown(image), QStringLiteral("up"));
    QVERIFY(edit(image, RowDisabled, QStringLiteral("a:disabled.png")));
    QCOMPARE(shown(image), QStringLiteral("disabled"));
    QVERIFY(saveLook(image, QStringLiteral("image_disabled")));
    QVERIFY(edit(image, RowOptions, 0));
    QCOMPARE(shown(image), QStringLiteral("up"));

    // A failed up picture leaves nothing to show; a good one brings everything back.
    QVERIFY(edit(image, RowUp, QStringLiteral("a:nothere.png")));
    QCOMPARE(shown(image), QStringLiteral("none"));
    QCOMPARE(image.record.bufferWidth, 0u);
    // A failed up load also drops the disabled picture and leaves a zero-sized buffer.
    QVERIFY(!pictureOf(image, 3));
    QVERIFY(edit(image, RowUp, QStringLiteral("a:up.png")));
    // The disabled path is still set, so reloading a good up picture loads the disabled one again.
    QVERIFY(pictureOf(image, 3));
    QVERIFY(edit(image, RowUp, QString()));
    QCOMPARE(shown(image), QStringLiteral("none"));
    QVERIFY(!pictureOf(image, 1) && !pictureOf(image, 3));
}

void TestImage::touches_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("events");   // P press, M move, R release
    QTest::addColumn<QString>("states");
    // The states column holds one digit of state.state after each event.
    QTest::addColumn<QString>("pictures"); // u up, d down, x disabled after each event
    QTest::addColumn<int>("pressLatch");
    QTest::addColumn<int>("releaseLatch");

    const int button = GFX_IMAGE_IS_BUTTON, toggle = GFX_IMAGE_TOGGLE, disabled = GFX_IMAGE_DISABLED;
    const int report = GFX_IMAGE_STATE_REPORT, startDown = GFX_IMAGE_START_DOWN;
    QTest::newRow("not a button") << 0 << "PMR" << "000" << "uuu" << 0 << 0;
    // For a momentary button, press and move keep state 1 and release returns to 0; a release
    // before any press still sets the release latch.
    QTest::newRow("momentary") << (button | report) << "PMR" << "110" << "ddu" << 1 << 1;
    QTest::newRow("momentary, release first") << button << "RP" << "01" << "ud" << 1 << 1;
    // For a toggle, the first press gives 2 and its release 1, which keeps the down picture. The
    // next press gives 1 and its release 0, which lets go.
    QTest::newRow("toggle") << (button | toggle | report) << "PRMPR" << "21110" << "ddddu" << 1 << 1;
    // A toggle's first release does not set the release latch; only the release that lets go does.
    QTest::newRow("toggle, latched without release") << (button | toggle) << "PR" << "21" << "dd" << 1 << 0;
    QTest::newRow("toggle, second release lets go") << (button | toggle) << "PRRP" << "2102" << "ddud" << 1 << 1;
    // A disabled button shows the disabled picture, ignores touches and sets no latch.
    QTest::newRow("disabled") << (button | disabled) << "PR" << "00" << "xx" << 0 << 0;
    QTest::newRow("start down is not read") << (button | startDown) << "M" << "0" << "u" << 0 << 0;
}

void TestImage::touches()
{
    QFETCH(int, options);
    QFETCH(QString, events);
    QFETCH(QString, states);
    QFETCH(QString, pictures);
    QFETCH(int, pressLatch);
    QFETCH(int, releaseLatch);

    HVGfxObject_Image image(nullptr, 1);
    // Down and disabled are named before up. Without an up picture nothing is kept, so the up edit
    // is the load that brings in all three.
    QVERIFY(edit(image, RowDown, QStringLiteral("a:down.png")));
    QVERIFY(edit(image, RowDisabled, QStringLiteral("a:disabled.png")));
    QVERIFY(edit(image, RowUp, QStringLiteral("a:up.png")));
    QVERIFY(edit(image, RowOptions, options));
    for (int i = 0; i < events.size(); ++i) {
        QCOMPARE(touch(gfxImage_Touch, image, touchType(events[i]), 5), uint32_t(GFX_OK));
        // State and picture are checked after each event, not only at the end.
        QCOMPARE(image.state.state, uint32_t(states[i].digitValue()));
        const QString want = pictures[i] == QLatin1Char('u') ? "up" : pictures[i] == QLatin1Char('d') ? "down" : "disabled";
        QCOMPARE(shown(image), want);
    }
    QCOMPARE(int(image.state.pressLatch), pressLatch);
    QCOMPARE(int(image.state.releaseLatch), releaseLatch);
}

void TestImage::clones()
{
    HVGfxObject_Image image(nullptr, 21);
    QVERIFY(edit(image, 4, 4));
    QVERIFY(edit(image, RowUp, QStringLiteral("a:up.png")));
    QVERIFY(edit(image, RowDown, QStringLiteral("a:down.png")));
    QVERIFY(edit(image, RowOptions, GFX_IMAGE_IS_BUTTON));
    // State is set directly and SelectState is called, so the buffer points at the down picture
    // without any touch.
    image.state.state = GFX_IMAGE_DOWN;
    gfxImage_SelectState(&image.record);
    QCOMPARE(shown(image), QStringLiteral("down"));

    std::unique_ptr<HVGfxObject> copy(image.clone());
    auto *clone = qobject_cast<HVGfxObject_Image *>(copy.get());
    QVERIFY(clone);
    QVERIFY(!clone->parent());
    QCOMPARE(int(clone->record.id), 21);
    QCOMPARE(clone->item->zValue(), 4.0);
    QCOMPARE(clone->record.typePart, static_cast<void *>(&clone->props));
    QCOMPARE(clone->record.runtimeState, static_cast<void *>(&clone->state));
    for (int which = 1; which <= 2; ++which) {
        const GfxImage *mine = pictureOf(*clone, which), *theirs = pictureOf(image, which);
        QVERIFY(mine && mine != theirs && mine->pixels != theirs->pixels);
        // Both pictures are 40 x 20, and 4 bytes a pixel is the size compared. The copies must
        // have equal bytes but separate pixel memory.
        QCOMPARE(QByteArray(static_cast<const char *>(mine->pixels), 40 * 20 * 4),
                 QByteArray(static_cast<const char *>(theirs->pixels), 40 * 20 * 4));
    }
    // No disabled path was set, so the clone has no disabled picture either.
    QVERIFY(!pictureOf(*clone, 3));
    QCOMPARE(shown(*clone), QStringLiteral("down"));

    // Each frees only its own pictures: the source goes first, the clone still shows.
    touch(gfxImage_Touch, *clone, GFX_TOUCH_RELEASE, 5);
    QCOMPARE(shown(*clone), QStringLiteral("up"));
    QCOMPARE(shown(image), QStringLiteral("down"));
    {
        HVGfxObject_Image source(nullptr, 2);
        // The source is destroyed at the end of this block, before the clone's buffer is read. The
        // clone must still hold a 480-wide picture and a valid image.
        QVERIFY(edit(source, RowUp, QStringLiteral("HVBOOTLOGO")));
        copy.reset(source.clone());
    }
    QCOMPARE(static_cast<HVGfxObject_Image *>(copy.get())->record.bufferWidth, 480u);
    QVERIFY(!HVGraphicsItem::bufferImage(&static_cast<HVGfxObject_Image *>(copy.get())->record).isNull());
}

void TestImage::bootLogoWithoutDrives()
{
    // Empty roots are rejected with GFX_ERR_STORAGE, yet the boot logo still loads because it
    // needs no drive; a file on drive a: then fails and leaves nothing shown.
    QCOMPARE(setDriveRoots("", ""), uint32_t(GFX_ERR_STORAGE));
    HVGfxObject_Image image(nullptr, 1);
    QVERIFY(edit(image, RowUp, QStringLiteral("HVBOOTLOGO")));
    QCOMPARE(shown(image), QStringLiteral("up"));
    QCOMPARE(image.record.bufferWidth, 480u);
    QCOMPARE(image.record.pixelFormat, uint32_t(GFX_PIXFMT_ARGB8888));
    QVERIFY(edit(image, RowUp, QStringLiteral("a:up.png")));
    QCOMPARE(shown(image), QStringLiteral("none"));
    // Restores the drive roots, and rewrites the files, for any case that runs after this one.
    initTestCase();
}

QTEST_MAIN(TestImage)
#include "tst_image.moc"
