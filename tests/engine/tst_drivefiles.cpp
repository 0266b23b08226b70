/*
 * Qt Test cases for the module's drive file layer, which maps module paths such as "a:/x" or "b:x"
 * onto two host folders set by setDriveRoots and opens, reads, writes, seeks and sizes files
 * there. Before every test, init points both drives at fresh folders inside one temporary folder
 * kept for the whole run, so files left by one test stay visible to the next. The cases check path
 * parsing and normalizing, long host paths, open modes, reads at the end of a file, and refusals.
 * They also check that neither symbolic links below a drive folder nor ".." parts ever let a
 * module path touch anything outside it. The snapshot helper records a folder tree before and
 * after an operation, so any change that went through a link shows up as a difference.
 */
#include "gfxfile.h"
#include "gfxobject.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include <sys/stat.h>

namespace {

// Every entry below folder, hidden ones included, with a file's bytes or a link's target, so that
// any change made through a link shows.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Keys are paths relative to folder and values are a type tag plus contents, so two snapshots
    // of the same tree compare equal only when nothing was added, removed, rewritten or relinked.
    QMap<QString, QByteArray> entries;
    // Hidden and System widen the listing beyond ordinary entries, so dot files and special
    // entries such as pipes or dangling links are recorded too.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // Anything that is neither a link nor a regular file is tagged "folder"; for such entries
        // only their presence counts.
        QByteArray what = "folder";
        // Links are tested first because QFileInfo::isFile follows a link, which would record the
        // target's bytes instead of the link itself.
        if (info.isSymLink()) {
            what = "link to " + QFile::encodeName(info.symLinkTarget());
        } else if (info.isFile()) {
            QFile file(path);
            // A file that cannot be opened still gets an entry, so its presence is compared even
            // without its bytes.
            what = file.open(QIODevice::ReadOnly) ? "file " + file.readAll() : QByteArray("unreadable");
        }
        entries.insert(QDir(folder).relativeFilePath(path), what);
    }
    return entries;
}

} // namespace

// Test object run by QTEST_GUILESS_MAIN; each private slot is one test, and a slot ending in _data
// supplies rows for the slot of the same name.
class TestDriveFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void driveOf_data();
    void driveOf();
    void normalize_data();
    void normalize();
    void rootsAreStoredEvenWhenMissing();
    void hostPathsAreAsLongAsTheHostAllows();
    void openModes();
    void readToTheEnd();
    void writeAndSeek();
    void refusedOpens();
    void writesNeverGoThroughLinks_data();
    void writesNeverGoThroughLinks();
    void linksBelowTheDriveAreNeverFollowed_data();
    void linksBelowTheDriveAreNeverFollowed();
    void driveFolderMayBeReachedThroughALink_data();
    void driveFolderMayBeReachedThroughALink();
    void escapingPathsNeverReachOutside();
    void nonAsciiFolders();
    void emptyRootOpensNothing_data();
    void emptyRootOpensNothing();

private:
    // Creates a file below the flash folder, creating parent folders as needed. Returns its UTF-8
    // host path, or an empty array when opening or a full write fails, which callers test with
    // isEmpty.
    QByteArray writeHostFile(const QString &relative, const QByteArray &bytes);

    // One temporary folder for the whole object; it is removed only when the object is destroyed,
    // so tests that reuse names must delete what earlier tests left.
    QTemporaryDir m_dir;
    // UTF-8 host path of the flash drive folder, kept as bytes because setDriveRoots takes char
    // pointers.
    QByteArray m_flash;
    QByteArray m_sd;
};

QByteArray TestDriveFiles::writeHostFile(const QString &relative, const QByteArray &bytes)
{
    // Forward slashes are used as the joiner because relative may itself hold subfolders, as in
    // "data/block.bin".
    const QString path = QString::fromUtf8(m_flash) + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QByteArray();
    return path.toUtf8();
}

void TestDriveFiles::init()
{
    QVERIFY(m_dir.isValid());
    // Both folders are derived again each time, but the names never change, so their contents
    // carry over between tests.
    m_flash = (m_dir.path() + QStringLiteral("/flash")).toUtf8();
    m_sd = (m_dir.path() + QStringLiteral("/sd")).toUtf8();
    QDir().mkpath(QString::fromUtf8(m_flash));
    QDir().mkpath(QString::fromUtf8(m_sd));
    // Several tests replace or clear the roots, so they are set again before every test; with both
    // folders present the call must return GFX_OK.
    QCOMPARE(setDriveRoots(m_flash.constData(), m_sd.constData()), uint32_t(GFX_OK));
}

void TestDriveFiles::driveOf_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<uint>("drive");
    // Letters a and b select flash and SD regardless of case, and no separator is needed after the
    // colon.
    QTest::newRow("a:") << QByteArray("a:/x") << uint(GFX_DRIVE_FLASH);
    QTest::newRow("A:") << QByteArray("A:x") << uint(GFX_DRIVE_FLASH);
    QTest::newRow("B:") << QByteArray("B:/x") << uint(GFX_DRIVE_SD);
    // Any other letter, no colon in second place, or an empty string yields the fallback passed as
    // the second argument, here 7.
    QTest::newRow("other letter") << QByteArray("c:/x") << 7u;
    QTest::newRow("no drive") << QByteArray("x/y") << 7u;
    QTest::newRow("colon elsewhere") << QByteArray("ab:") << 7u;
    QTest::newRow("empty") << QByteArray("") << 7u;
}

void TestDriveFiles::driveOf()
{
    QFETCH(QByteArray, path);
    QFETCH(uint, drive);
    QCOMPARE(gfxDriveOf(path.constData(), 7), uint32_t(drive));
}

void TestDriveFiles::normalize_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<uint>("status");
    QTest::addColumn<uint>("drive");
    QTest::addColumn<QByteArray>("normalized");
    // Every refusal in these rows is reported as "file not found", never as a storage error, and
    // the output is not checked.
    const uint ok = GFX_OK, missing = GFX_ERR_FILE_NOT_FOUND;
    QTest::newRow("case folded") << QByteArray("A:/Fonts/Big.TTF") << ok << uint(GFX_DRIVE_FLASH) << QByteArray("fonts/big.ttf");
    QTest::newRow("b: without separator") << QByteArray("b:name.bmp") << ok << uint(GFX_DRIVE_SD) << QByteArray("name.bmp");
    QTest::newRow("b: with separator") << QByteArray("b:/name.bmp") << ok << uint(GFX_DRIVE_SD) << QByteArray("name.bmp");
    QTest::newRow("backslash separator") << QByteArray("b:\\name.bmp") << ok << uint(GFX_DRIVE_SD) << QByteArray("name.bmp");
    QTest::newRow("no drive is flash") << QByteArray("name.bmp") << ok << uint(GFX_DRIVE_FLASH) << QByteArray("name.bmp");
    // An unknown drive letter is still stripped with its colon, and the fallback drive is used:
    // "c:/x" gives flash and "x".
    QTest::newRow("other drive letter") << QByteArray("c:/x") << ok << uint(GFX_DRIVE_FLASH) << QByteArray("x");
    // Only whole ".." parts are refused; ".." inside a name such as "v1..2" stays.
    QTest::newRow("dots inside a name") << QByteArray("a:/v1..2/..x") << ok << uint(GFX_DRIVE_FLASH) << QByteArray("v1..2/..x");
    // Only ASCII letters are folded to lower case; the upper-case Ü is kept as it is.
    QTest::newRow("utf-8 kept") << QByteArray("a:/Ü.ttf") << ok << uint(GFX_DRIVE_FLASH) << QByteArray("Ü.ttf");
    // "a:/" plus 124 letters is 127 bytes and is accepted; one more letter in the next row must be
    // refused instead of cut short.
    QTest::newRow("127 bytes") << QByteArray("a:/") + QByteArray(124, 'q') << ok << uint(GFX_DRIVE_FLASH) << QByteArray(124, 'q');
    QTest::newRow("a:") << QByteArray("a:") << missing << 0u << QByteArray();
    QTest::newRow("a:/") << QByteArray("a:/") << missing << 0u << QByteArray();
    QTest::newRow("empty") << QByteArray("") << missing << 0u << QByteArray();
    QTest::newRow("128 bytes would be cut") << QByteArray("a:/") + QByteArray(125, 'q') << missing << 0u << QByteArray();
    QTest::newRow("parent") << QByteArray("a:/../x") << missing << 0u << QByteArray();
    QTest::newRow("parent deeper") << QByteArray("b:fonts/../../etc/passwd") << missing << 0u << QByteArray();
    QTest::newRow("parent at end") << QByteArray("a:/fonts/..") << missing << 0u << QByteArray();
    QTest::newRow("parent with backslashes") << QByteArray("a:\\..\\x") << missing << 0u << QByteArray();
    // A second separator right after the drive would make the rest an absolute host path, so it is
    // refused.
    QTest::newRow("absolute after drive") << QByteArray("a://etc/passwd") << missing << 0u << QByteArray();
    QTest::newRow("absolute without drive") << QByteArray("//etc/passwd") << missing << 0u << QByteArray();
}

void TestDriveFiles::normalize()
{
    QFETCH(QByteArray, path);
    QFETCH(uint, status);
    QFETCH(uint, drive);
    QFETCH(QByteArray, normalized);
    // Fixed buffer of GFX_MODULE_PATH_MAX bytes; the length rows check that a path too long for it
    // is refused rather than cut.
    char out[GFX_MODULE_PATH_MAX];
    uint32_t gotDrive = 0;
    QCOMPARE(gfxNormalizePath(path.constData(), GFX_DRIVE_FLASH, &gotDrive, out), uint32_t(status));
    // The drive and the normalized text are compared only for accepted paths.
    if (status == GFX_OK) {
        QCOMPARE(gotDrive, uint32_t(drive));
        QCOMPARE(QByteArray(out), normalized);
    }
}

void TestDriveFiles::rootsAreStoredEvenWhenMissing()
{
    const QByteArray missing = m_sd + "/not-there";
    // A missing SD folder makes the call fail with GFX_ERR_STORAGE, yet both roots are still
    // stored, as the next two lines check.
    QCOMPARE(setDriveRoots(m_flash.constData(), missing.constData()), uint32_t(GFX_ERR_STORAGE));
    QCOMPARE(QByteArray(gfxDriveSdRoot), missing);
    QCOMPARE(QByteArray(gfxDriveFlashRoot), m_flash);
    uint32_t size = 0;
    // With the stored SD root missing, a size query on b: fails at the host as a storage error
    // instead of as a bad path.
    QCOMPARE(gfxFileSize("b:/x.bin", &size), uint32_t(GFX_ERR_STORAGE));
    QCOMPARE(setDriveRoots(missing.constData(), m_sd.constData()), uint32_t(GFX_ERR_STORAGE));

    // A folder longer than the host allows is not cut to some other folder.
    const QByteArray tooLong(GFX_HOST_PATH_MAX + 10, 'x');
    QCOMPARE(setDriveRoots(tooLong.constData(), m_sd.constData()), uint32_t(GFX_ERR_STORAGE));
    // The root that was too long is not stored at all and leaves the flash root empty, rather than
    // keeping a cut path that would name another folder.
    QCOMPARE(QByteArray(gfxDriveFlashRoot), QByteArray());
}

void TestDriveFiles::hostPathsAreAsLongAsTheHostAllows()
{
    // Images resolve their host path through this; a deep folder must not cut it.
    QByteArray deep = m_flash;
    // Six extra folder levels of about 50 bytes each push the root well past 300 bytes, as the
    // next check requires.
    for (int i = 0; i < 6; ++i)
        deep += "/a-rather-long-folder-name-for-the-module-drive-" + QByteArray::number(i);
    QVERIFY(deep.size() > 300);
    QVERIFY(QDir().mkpath(QString::fromUtf8(deep)));
    QCOMPARE(setDriveRoots(deep.constData(), m_sd.constData()), uint32_t(GFX_OK));
    char host[GFX_HOST_PATH_MAX];
    QCOMPARE(resolveModulePath("A:/Pics/Logo.PNG", host, sizeof(host)), uint32_t(GFX_OK));
    // The resolved host path is the root, a slash, then the normalized module path in lower case.
    QCOMPARE(QByteArray(host), deep + "/pics/logo.png");
    QCOMPARE(resolveModulePath("b:logo.png", host, sizeof(host)), uint32_t(GFX_OK));
    QCOMPARE(QByteArray(host), m_sd + "/logo.png");

    // A caller's buffer that is too small gets a refusal, never a cut path.
    char small[64];
    // 64 bytes cannot hold the deep root plus the name, so the call must refuse and leave an empty
    // string in the buffer.
    QCOMPARE(resolveModulePath("a:/logo.png", small, sizeof(small)), uint32_t(GFX_ERR_FILE_NOT_FOUND));
    QCOMPARE(small[0], '\0');

    QFile file(QString::fromUtf8(deep) + QStringLiteral("/deep.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("12345");
    file.close();
    uint32_t size = 0;
    // The upper-case name resolves to the lower-case file written above through the long root.
    QCOMPARE(gfxFileSize("a:/DEEP.bin", &size), uint32_t(GFX_OK));
    QCOMPARE(size, 5u);
}

void TestDriveFiles::openModes()
{
    // Non-null start value, so the check after a failed open proves that gfxFileOpen cleared the
    // pointer itself.
    GfxFile *file = reinterpret_cast<GfxFile *>(1);
    // Read mode does not create a file, and opening a missing file is a storage error, not a path
    // error.
    QCOMPARE(gfxFileOpen("a:/new.bin", GFX_FILE_READ, &file), uint32_t(GFX_ERR_STORAGE));
    QVERIFY(!file);

    // The mixed-case name is stored in lower case, which is why the later opens of "a:/new.bin"
    // find it.
    QCOMPARE(gfxFileOpen("a:/New.bin", GFX_FILE_CREATE, &file), uint32_t(GFX_OK));
    QVERIFY(file);
    QCOMPARE(file->drive, uint32_t(GFX_DRIVE_FLASH));
    uint32_t done = 0;
    QCOMPARE(gfxFileWrite(file, "abcdef", 6, &done), uint32_t(GFX_OK));
    QCOMPARE(done, 6u);
    QCOMPARE(gfxFileClose(file), uint32_t(GFX_OK));

    QCOMPARE(gfxFileOpen("a:/new.bin", GFX_FILE_APPEND, &file), uint32_t(GFX_OK));
    // The count pointer may be null when the caller does not need the number of bytes written.
    QCOMPARE(gfxFileWrite(file, "gh", 2, nullptr), uint32_t(GFX_OK));
    gfxFileClose(file);
    uint32_t size = 0;
    QCOMPARE(gfxFileSize("a:/new.bin", &size), uint32_t(GFX_OK));
    // Append added its two bytes after the six already there: 6 + 2 = 8.
    QCOMPARE(size, 8u);

    // Mode 2 truncates what was there.
    QCOMPARE(gfxFileOpen("a:/new.bin", GFX_FILE_CREATE, &file), uint32_t(GFX_OK));
    gfxFileClose(file);
    QCOMPARE(gfxFileSize("a:/new.bin", &size), uint32_t(GFX_OK));
    QCOMPARE(size, 0u);

    QCOMPARE(gfxFileOpen("b:/append.bin", GFX_FILE_APPEND, &file), uint32_t(GFX_OK));
    QCOMPARE(file->drive, uint32_t(GFX_DRIVE_SD));
    gfxFileClose(file);
    // Append mode creates a missing file, here on the SD drive.
    QVERIFY(QFile::exists(QString::fromUtf8(m_sd) + QStringLiteral("/append.bin")));
    // Closing a null handle is accepted and reports success.
    QCOMPARE(gfxFileClose(nullptr), uint32_t(GFX_OK));
}

void TestDriveFiles::readToTheEnd()
{
    QByteArray bytes(140, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i);
    QVERIFY(!writeHostFile(QStringLiteral("data/block.bin"), bytes).isEmpty());

    GfxFile *file = nullptr;
    QCOMPARE(gfxFileOpen("A:/Data/Block.BIN", GFX_FILE_READ, &file), uint32_t(GFX_OK));
    uint32_t position = 0;
    // Seek mode 0 counts from the start of the file; the new place is returned through the last
    // argument.
    QCOMPARE(gfxFileSeek(file, 100, 0, &position), uint32_t(GFX_OK));
    QCOMPARE(position, 100u);
    char buffer[100];
    uint32_t done = 0;
    QCOMPARE(gfxFileRead(file, buffer, 100, &done), uint32_t(GFX_OK));
    // Only 40 of the 100 bytes asked for remain after place 100 in a 140-byte file; the short read
    // still succeeds and sets the end flag.
    QCOMPARE(done, 40u);
    QCOMPARE(int(file->endOfFile), 1);
    QCOMPARE(QByteArray(buffer, 40), bytes.mid(100));
    // A read starting at the end, once the flag is set, fails with GFX_ERR_FILE_READ.
    QCOMPARE(gfxFileRead(file, buffer, 100, &done), uint32_t(GFX_ERR_FILE_READ));

    // A seek clears the end flag; relative seeks move from the current place.
    QCOMPARE(gfxFileSeek(file, -30, 1, &position), uint32_t(GFX_OK));
    // The read left the place at 140, so moving back 30 gives 110.
    QCOMPARE(position, 110u);
    QCOMPARE(int(file->endOfFile), 0);
    QCOMPARE(gfxFileRead(file, buffer, 10, nullptr), uint32_t(GFX_OK));
    QCOMPARE(QByteArray(buffer, 10), bytes.mid(110, 10));
    // Reading 10 of the remaining 30 bytes does not reach the end, so the flag stays clear.
    QCOMPARE(int(file->endOfFile), 0);
    // A place before the start of the file is refused, whether given absolutely or reached by a
    // relative move: 110 - 500 is negative.
    QCOMPARE(gfxFileSeek(file, -1, 0, &position), uint32_t(GFX_ERR_STORAGE));
    QCOMPARE(gfxFileSeek(file, -500, 1, nullptr), uint32_t(GFX_ERR_STORAGE));
    gfxFileClose(file);
}

void TestDriveFiles::writeAndSeek()
{
    GfxFile *file = nullptr;
    QCOMPARE(gfxFileOpen("b:/state.ini", GFX_FILE_CREATE, &file), uint32_t(GFX_OK));
    QCOMPARE(gfxFileWrite(file, "0123456789", 10, nullptr), uint32_t(GFX_OK));
    QCOMPARE(gfxFileSeek(file, 4, 0, nullptr), uint32_t(GFX_OK));
    QCOMPARE(gfxFileWrite(file, "ab", 2, nullptr), uint32_t(GFX_OK));
    QCOMPARE(gfxFileSeek(file, 0, 0, nullptr), uint32_t(GFX_OK));
    char back[10];
    QCOMPARE(gfxFileRead(file, back, 10, nullptr), uint32_t(GFX_OK));
    // Writing after a seek overwrites in place, replacing "45" with "ab" without shifting the
    // rest.
    QCOMPARE(QByteArray(back, 10), QByteArray("0123ab6789"));
    // Starts at 99 so the next check proves a zero-length write still sets the count, to 0, while
    // failing.
    uint32_t done = 99;
    QCOMPARE(gfxFileWrite(file, "", 0, &done), uint32_t(GFX_ERR_FILE_WRITE));
    QCOMPARE(done, 0u);
    gfxFileClose(file);

    // Writing to a file opened read only stores nothing.
    QCOMPARE(gfxFileOpen("b:/state.ini", GFX_FILE_READ, &file), uint32_t(GFX_OK));
    QCOMPARE(gfxFileWrite(file, "x", 1, &done), uint32_t(GFX_ERR_FILE_WRITE));
    gfxFileClose(file);
}

void TestDriveFiles::refusedOpens()
{
    GfxFile *file = nullptr;
    QCOMPARE(gfxFileOpen("a:/", GFX_FILE_READ, &file), uint32_t(GFX_ERR_FILE_NOT_FOUND));
    // Mode numbers outside the known open modes are refused as storage errors.
    QCOMPARE(gfxFileOpen("a:/x.bin", 4, &file), uint32_t(GFX_ERR_STORAGE));
    QCOMPARE(gfxFileOpen("a:/x.bin", 0, &file), uint32_t(GFX_ERR_STORAGE));
    QVERIFY(!file);
    QVERIFY(QDir().mkpath(QString::fromUtf8(m_flash) + QStringLiteral("/folder")));
    // A folder is not a file, so both open and size fail at the host.
    QCOMPARE(gfxFileOpen("a:/folder", GFX_FILE_READ, &file), uint32_t(GFX_ERR_STORAGE));
    uint32_t size = 0;
    QCOMPARE(gfxFileSize("a:/folder", &size), uint32_t(GFX_ERR_STORAGE));
    QCOMPARE(gfxFileSize("a:", &size), uint32_t(GFX_ERR_FILE_NOT_FOUND));
    // Create mode makes no missing parent folders.
    QCOMPARE(gfxFileOpen("a:/missing/x.bin", GFX_FILE_CREATE, &file), uint32_t(GFX_ERR_STORAGE));
    QVERIFY(!file);

    // A pipe that nobody writes to would hold an open or a read for ever.
    QCOMPARE(mkfifo((m_flash + "/pipe.bin").constData(), 0600), 0);
    // Every mode must be refused on the pipe; an open that blocked here would hang the test
    // instead of failing it.
    for (uint32_t mode : {GFX_FILE_READ, GFX_FILE_CREATE, GFX_FILE_APPEND}) {
        QCOMPARE(gfxFileOpen("a:/pipe.bin", mode, &file), uint32_t(GFX_ERR_STORAGE));
        QVERIFY(!file);
    }
    QCOMPARE(gfxFileSize("a:/pipe.bin", &size), uint32_t(GFX_ERR_STORAGE));
}

void TestDriveFiles::writesNeverGoThroughLinks_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<QString>("target"); // what the link at the name leads to

    // Two write modes times three kinds of target make six rows.
    for (uint mode : {uint(GFX_FILE_CREATE), uint(GFX_FILE_APPEND)}) {
        for (const char *target : {"file", "nothing", "pipe"})
            QTest::addRow("mode %u, link to %s", mode, target) << mode << QString::fromLatin1(target);
    }
}

// A link in a drive folder may lead anywhere on the host: a write through it would change (or
// create, or empty) a file outside the drive.
void TestDriveFiles::writesNeverGoThroughLinks()
{
    QFETCH(uint, mode);
    QFETCH(QString, target);

    const QString outside = m_dir.path() + QStringLiteral("/outside.bin");
    const QString link = QString::fromUtf8(m_flash) + QStringLiteral("/state.ini");
    // Files from an earlier row stay in the shared folder, and QFile::link fails when the link
    // name already exists, so both are removed first.
    QFile::remove(outside);
    QFile::remove(link);
    if (target == QLatin1String("file")) {
        QFile file(outside);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("outside bytes") == 13);
    } else if (target == QLatin1String("pipe")) {
        QCOMPARE(mkfifo(QFile::encodeName(outside).constData(), 0600), 0);
    }
    QVERIFY(QFile::link(outside, link));

    // Non-null start value, so the next checks prove the refused open also cleared the handle.
    GfxFile *file = reinterpret_cast<GfxFile *>(1);
    QCOMPARE(gfxFileOpen("a:/state.ini", mode, &file), uint32_t(GFX_ERR_STORAGE));
    QVERIFY(!file);
    // The link itself must still point at the same place afterwards.
    QCOMPARE(QFileInfo(link).symLinkTarget(), outside);
    if (target == QLatin1String("file")) {
        QFile back(outside);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("outside bytes"));
    } else if (target == QLatin1String("pipe")) {
        // The pipe must still be there and still not be a regular file.
        QVERIFY(QFileInfo(outside).exists() && !QFileInfo(outside).isFile());
    } else {
        QVERIFY(!QFileInfo::exists(outside));
    }
}

void TestDriveFiles::linksBelowTheDriveAreNeverFollowed_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("link");     // where the link stands, below the drive folder
    QTest::addColumn<QString>("target");   // what it leads to
    QTest::addColumn<QByteArray>("path");  // the module path that goes through it

    // Each place is a link name below the flash folder and a module path that passes through it,
    // in turn as a folder, as a folder with a name not in its target, as a folder nested in a real
    // folder, and as the file name itself.
    const struct { const char *name; const char *link; const char *path; } places[] = {
        {"folder", "sub", "a:/sub/state.ini"},
        {"folder, new name", "sub", "a:/sub/new.ini"},
        {"folder in a real folder", "real/sub", "a:/Real/Sub/State.ini"},
        {"name", "state.ini", "a:/state.ini"},
    };
    // Four places, three targets and four operations give 48 rows.
    for (const auto &place : places) {
        for (const char *target : {"outside", "inside", "dangling"}) {
            for (const char *operation : {"read", "create", "append", "size"})
                QTest::addRow("%s, %s link, %s", place.name, target, operation)
                    << QString::fromLatin1(operation) << QString::fromLatin1(place.link)
                    << QString::fromLatin1(target) << QByteArray(place.path);
        }
    }
}

// A link below the drive folder may lead anywhere on the host: the simulation reads and writes
// only what the drive folder itself holds, as the module would after an upload, which skips links.
void TestDriveFiles::linksBelowTheDriveAreNeverFollowed()
{
    QFETCH(QString, operation);
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(QByteArray, path);

    // A fresh folder per row, so the snapshot covers exactly this row's tree and no leftovers from
    // other tests.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString flash = dir.filePath(QStringLiteral("flash"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    const QString inside = flash + QStringLiteral("/inside");
    QVERIFY(QDir().mkpath(flash + QStringLiteral("/real")));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("sd"))));
    // Both candidate targets hold a state.ini whose bytes name their own folder, so the snapshot
    // shows which one a stray write reached.
    for (const QString &folder : {outside, inside}) {
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/state.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept bytes of " + QFile::encodeName(folder)) > 0);
    }
    // The dangling target, "nowhere", is never created; "inside" points back into the flash folder
    // and must be refused just the same.
    QString to = target == QLatin1String("outside") ? outside
                 : target == QLatin1String("inside") ? inside
                                                     : dir.filePath(QStringLiteral("nowhere"));
    // A link standing for the file name leads to the state.ini in the target folder instead of to
    // the folder.
    if (link.endsWith(QLatin1String(".ini")))
        to += QStringLiteral("/state.ini");
    QVERIFY(QFile::link(to, flash + QLatin1Char('/') + link));
    QCOMPARE(setDriveRoots(QFile::encodeName(flash).constData(), QFile::encodeName(dir.filePath(QStringLiteral("sd"))).constData()),
             uint32_t(GFX_OK));
    const QMap<QString, QByteArray> before = snapshot(dir.path());

    if (operation == QLatin1String("size")) {
        uint32_t size = 99;
        QCOMPARE(gfxFileSize(path.constData(), &size), uint32_t(GFX_ERR_STORAGE));
        // The refused size query must leave the caller's value untouched.
        QCOMPARE(size, 99u);
    } else {
        const uint32_t mode = operation == QLatin1String("read") ? GFX_FILE_READ
                              : operation == QLatin1String("create") ? GFX_FILE_CREATE
                                                                     : GFX_FILE_APPEND;
        GfxFile *file = reinterpret_cast<GfxFile *>(1);
        const uint32_t status = gfxFileOpen(path.constData(), mode, &file);
        // Should the open wrongly succeed, writing through the handle makes the damage visible to
        // the snapshot comparison, and closing it keeps the handle from leaking before the checks
        // fail.
        if (file) {
            gfxFileWrite(file, "written through a link", 22, nullptr);
            gfxFileClose(file);
        }
        QCOMPARE(status, uint32_t(GFX_ERR_STORAGE));
        QVERIFY(!file);
    }
    QCOMPARE(snapshot(dir.path()), before);
}

void TestDriveFiles::driveFolderMayBeReachedThroughALink_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("host"); // below the drive folder

    QTest::newRow("top") << QByteArray("a:/top.bin") << "top.bin";
    QTest::newRow("real folder") << QByteArray("A:/Real/Deep/File.BIN") << "real/deep/file.bin";
    // A doubled separator inside the path is merged, unlike a doubled one right after the drive.
    QTest::newRow("doubled separator") << QByteArray("a:/real//x.bin") << "real/x.bin";
    // Single-dot parts, even one directly after the colon, are dropped.
    QTest::newRow("dot part") << QByteArray("a:./real/./y.bin") << "real/y.bin";
}

// The user chose the drive folder, links on the way to it included; below it, real folders work.
void TestDriveFiles::driveFolderMayBeReachedThroughALink()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, host);

    QVERIFY(QDir().mkpath(QString::fromUtf8(m_flash) + QStringLiteral("/real/deep")));
    const QString chosen = m_dir.path() + QStringLiteral("/chosen-flash");
    // The link from an earlier row is still there in the shared folder, and QFile::link would fail
    // on the existing name.
    QFile::remove(chosen);
    QVERIFY(QFile::link(QString::fromUtf8(m_flash), chosen));
    QCOMPARE(setDriveRoots(QFile::encodeName(chosen).constData(), m_sd.constData()), uint32_t(GFX_OK));

    GfxFile *file = nullptr;
    QCOMPARE(gfxFileOpen(path.constData(), GFX_FILE_CREATE, &file), uint32_t(GFX_OK));
    QCOMPARE(gfxFileWrite(file, "abc", 3, nullptr), uint32_t(GFX_OK));
    gfxFileClose(file);
    QCOMPARE(gfxFileOpen(path.constData(), GFX_FILE_APPEND, &file), uint32_t(GFX_OK));
    QCOMPARE(gfxFileWrite(file, "de", 2, nullptr), uint32_t(GFX_OK));
    gfxFileClose(file);
    uint32_t size = 0;
    QCOMPARE(gfxFileSize(path.constData(), &size), uint32_t(GFX_OK));
    // Create wrote 3 bytes and append added 2.
    QCOMPARE(size, 5u);
    QCOMPARE(gfxFileOpen(path.constData(), GFX_FILE_READ, &file), uint32_t(GFX_OK));
    char back[5];
    QCOMPARE(gfxFileRead(file, back, 5, nullptr), uint32_t(GFX_OK));
    gfxFileClose(file);
    QCOMPARE(QByteArray(back, 5), QByteArray("abcde"));
    // The file must lie at the expected place below the real flash folder that the link leads to;
    // removing it stops later rows and tests from seeing it.
    QFile written(QString::fromUtf8(m_flash) + QLatin1Char('/') + host);
    QCOMPARE(written.size(), qint64(5));
    QVERIFY(written.remove());
}

void TestDriveFiles::escapingPathsNeverReachOutside()
{
    // A file beside the drive folders must stay out of reach of module paths.
    QFile outside(m_dir.path() + QStringLiteral("/secret.txt"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.write("secret");
    outside.close();
    // Each path either climbs out with ".." parts, with forward or back slashes and with or
    // without a drive, or starts with a doubled separator after the drive.
    const char *paths[] = {"a:/../secret.txt", "a:..\\secret.txt", "b:/fonts/../../secret.txt",
                           "../secret.txt", "a://" , "a://secret.txt"};
    for (const char *path : paths) {
        GfxFile *file = nullptr;
        uint32_t size = 0;
        char host[GFX_HOST_PATH_MAX];
        // All four calls reject the path itself and report "file not found" before any host
        // access.
        QCOMPARE(gfxFileOpen(path, GFX_FILE_READ, &file), uint32_t(GFX_ERR_FILE_NOT_FOUND));
        QCOMPARE(gfxFileOpen(path, GFX_FILE_CREATE, &file), uint32_t(GFX_ERR_FILE_NOT_FOUND));
        QVERIFY(!file);
        QCOMPARE(gfxFileSize(path, &size), uint32_t(GFX_ERR_FILE_NOT_FOUND));
        QCOMPARE(resolveModulePath(path, host, sizeof(host)), uint32_t(GFX_ERR_FILE_NOT_FOUND));
    }
    // The secret file keeps its six bytes, so neither the reads nor the creates touched it.
    QCOMPARE(outside.size(), qint64(6));
}

void TestDriveFiles::nonAsciiFolders()
{
    const QByteArray flash = (m_dir.path() + QStringLiteral("/Flüsse/Ärger")).toUtf8();
    // Roots that hold non-ASCII UTF-8 bytes must be passed through to the host unchanged.
    const QByteArray sd = (m_dir.path() + QStringLiteral("/카드")).toUtf8();
    QVERIFY(QDir().mkpath(QString::fromUtf8(flash)));
    QVERIFY(QDir().mkpath(QString::fromUtf8(sd)));
    QCOMPARE(setDriveRoots(flash.constData(), sd.constData()), uint32_t(GFX_OK));
    GfxFile *file = nullptr;
    QCOMPARE(gfxFileOpen("b:/Grüße.bin", GFX_FILE_CREATE, &file), uint32_t(GFX_OK));
    QCOMPARE(gfxFileWrite(file, "hi", 2, nullptr), uint32_t(GFX_OK));
    gfxFileClose(file);
    // Only the ASCII G is folded; the ü and ß were already lower case.
    QVERIFY(QFile::exists(QString::fromUtf8(sd) + QStringLiteral("/grüße.bin")));
    uint32_t size = 0;
    QCOMPARE(gfxFileSize("b:grüße.bin", &size), uint32_t(GFX_OK));
    QCOMPARE(size, 2u);
    // Append on a missing file creates it below the non-ASCII flash root as well.
    QCOMPARE(gfxFileOpen("a:/none.bin", GFX_FILE_APPEND, &file), uint32_t(GFX_OK));
    gfxFileClose(file);
    QVERIFY(QFile::exists(QString::fromUtf8(flash) + QStringLiteral("/none.bin")));
}

void TestDriveFiles::emptyRootOpensNothing_data()
{
    QTest::addColumn<QByteArray>("flashFolder");
    QTest::newRow("never set") << QByteArray();
    QTest::newRow("empty folder") << QByteArray("");
    // An empty string is not null, so this row and the next go through setDriveRoots, which must
    // leave the flash root empty in both cases.
    QTest::newRow("too long to store") << QByteArray(GFX_HOST_PATH_MAX + 10, 'x');
}

// A drive without a root must not fall back to the host's file-system root, where a module path
// would name any host file.
void TestDriveFiles::emptyRootOpensNothing()
{
    QFETCH(QByteArray, flashFolder);
    // Module paths are folded to lower case, so the host folder they could reach must be too.
    const QString host = QDir::tempPath() + QStringLiteral("/hv-drive-")
        + QString::number(QCoreApplication::applicationPid());
    if (host != host.toLower())
        QSKIP("the temporary folder's path is not in lower case");
    QVERIFY(QDir().mkpath(host));
    // Removes the host folder when the test leaves by any path, including an early return from a
    // failed check.
    const auto removeHost = qScopeGuard([&] { QDir(host).removeRecursively(); });
    QFile hostFile(host + QStringLiteral("/hostname"));
    QVERIFY(hostFile.open(QIODevice::WriteOnly));
    hostFile.write("host");
    hostFile.close();

    // A null array marks the never-set case, where the stored root is cleared directly.
    if (flashFolder.isNull())
        gfxDriveFlashRoot[0] = '\0';
    else
        setDriveRoots(flashFolder.constData(), m_sd.constData());
    // Every row must leave the flash root empty before the opens are tried.
    QCOMPARE(QByteArray(gfxDriveFlashRoot), QByteArray());
    GfxFile *noName = nullptr;
    uint32_t noSize = 0;
    QCOMPARE(gfxFileOpen("a:/", GFX_FILE_READ, &noName), uint32_t(GFX_ERR_FILE_NOT_FOUND));
    QCOMPARE(gfxFileSize("a:", &noSize), uint32_t(GFX_ERR_FILE_NOT_FOUND));
    // Dropping the leading slash of the host folder gives a relative module path that would name
    // the host file if the empty root were treated as the file-system root.
    const QByteArray existing = "a:" + host.toUtf8().mid(1) + "/hostname";
    const QByteArray created = "a:" + host.toUtf8().mid(1) + "/created.bin";
    // The third path names a common host file the same way, with no drive folder in front.
    for (const QByteArray &path : {existing, created, QByteArray("a:etc/hostname")}) {
        GfxFile *file = nullptr;
        uint32_t size = 0;
        char resolved[GFX_HOST_PATH_MAX];
        // The path names a file; it is the host file that cannot be opened.
        QCOMPARE(gfxFileOpen(path.constData(), GFX_FILE_READ, &file), uint32_t(GFX_ERR_STORAGE));
        QCOMPARE(gfxFileOpen(path.constData(), GFX_FILE_CREATE, &file), uint32_t(GFX_ERR_STORAGE));
        QCOMPARE(gfxFileOpen(path.constData(), GFX_FILE_APPEND, &file), uint32_t(GFX_ERR_STORAGE));
        QVERIFY(!file);
        QCOMPARE(gfxFileSize(path.constData(), &size), uint32_t(GFX_ERR_STORAGE));
        // Resolving must refuse with "file not found" and leave an empty string, not return a host
        // path.
        QCOMPARE(resolveModulePath(path.constData(), resolved, sizeof(resolved)), uint32_t(GFX_ERR_FILE_NOT_FOUND));
        QCOMPARE(resolved[0], '\0');
    }
    QVERIFY(!QFile::exists(host + QStringLiteral("/created.bin")));
    // The host file keeps its four bytes and no new file appeared, so none of the three
    // write-capable opens reached the host.
    QCOMPARE(hostFile.size(), qint64(4));

    // The other drive keeps working.
    GfxFile *file = nullptr;
    // The SD root set in init, or just now through setDriveRoots, is untouched by the empty flash
    // root.
    QCOMPARE(gfxFileOpen("b:/still.bin", GFX_FILE_CREATE, &file), uint32_t(GFX_OK));
    gfxFileClose(file);
}

// Builds a main that creates a QCoreApplication with no GUI and runs every test slot of the
// object.
QTEST_GUILESS_MAIN(TestDriveFiles)
#include "tst_drivefiles.moc"
