// Copies into a folder that another process writes to: what stands at the destination's name is
// replaced as a name, never written through, and a failed copy changes nothing there.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <memory>

#include <sched.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <sys/xattr.h>

#include "backgroundloop.h"
#include "filesizelimit.h"
#include "linkedsaves.h"
#include "writecount.h"
#include "localfile.h"
#include "replacementfile.h"
#include "../designer/designertestfiles.h"

namespace {

bool isLink(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool isRegular(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// Owner, group and permission bits of a file, as one text that a comparison shows whole.
QString ownership(const QString &path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("missing");
    return QStringLiteral("%1:%2 %3").arg(status.st_uid).arg(status.st_gid).arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'));
}

// An access list as the file system keeps it: owner rw, user 65534 rw, owning group r, mask rw,
// others r.
QByteArray accessListWithNamedUser()
{
    QByteArray list;
    const auto put16 = [&list](quint16 value) { list.append(char(value & 0xff)).append(char(value >> 8)); };
    const auto put32 = [&](quint32 value) {
        put16(quint16(value & 0xffff));
        put16(quint16(value >> 16));
    };
    put32(2);
    const quint32 none = 0xffffffff;
    const quint32 entries[][3] = {{0x01, 6, none}, {0x02, 6, 65534}, {0x04, 4, none}, {0x10, 6, none}, {0x20, 4, none}};
    for (const auto &entry : entries) {
        put16(quint16(entry[0]));
        put16(quint16(entry[1]));
        put32(entry[2]);
    }
    return list;
}

QByteArray accessListOf(const QString &path)
{
    char bytes[1024];
    const ssize_t size = ::lgetxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", bytes, sizeof bytes);
    return size < 0 ? QByteArray("none: ") + qt_error_string(errno).toUtf8() : QByteArray(bytes, int(size));
}

// Waits a generous while for the forked child to end; true, with its status, once it has.
bool childEnded(pid_t child, int *status)
{
    bool ended = false;
    return QTest::qWaitFor([&] { return ended = ended || ::waitpid(child, status, WNOHANG) == child; }, 10000);
}

// A user and group that the test itself is not.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

} // namespace

class TestLocalFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void copyReplaces_data();
    void copyReplaces();
    void failedCopyLeavesDestination_data();
    void failedCopyLeavesDestination();
    void copyKeepsTheReplacedFilesPermissions_data();
    void copyKeepsTheReplacedFilesPermissions();
    void copyKeepsTheReplacedFilesOwners_data();
    void copyKeepsTheReplacedFilesOwners();
    void unwritableDestinationIsRefused_data();
    void unwritableDestinationIsRefused();
    void failedWriteGivesTheSystemsReason_data();
    void failedWriteGivesTheSystemsReason();
    void copyKeepsTheReplacedFilesAccessList();
    void copyTakesNoAccessListFromTheFolder();
    void copyOntoItself();
    void replacementCutShortKeepsTheEarlierFile_data();
    void replacementCutShortKeepsTheEarlierFile();
    void pathsHoldingNulAreRefused_data();
    void pathsHoldingNulAreRefused();
    void openInsideStaysInside_data();
    void openInsideStaysInside();
    void linkPlantedDuringCopies();
    void replacementStaysInTheFolderItOpened_data();
    void replacementStaysInTheFolderItOpened();
    void replacementInAFolderOfLongPath();
    void accessListComesFromTheFileInTheFolderHeld();
    void badNamesRefusedBeforeWriting_data();
    void badNamesRefusedBeforeWriting();
    void replacesWhereNoProcIsMounted_data();
    void replacesWhereNoProcIsMounted();
    void readOnlyFileSystemIsNamed();
    void saveFollowsLinks_data();
    void saveFollowsLinks();
    void saveThroughBadLinksRefused_data();
    void saveThroughBadLinksRefused();
    void linkPlantedInASharedFolder_data();
    void linkPlantedInASharedFolder();
    void killedSaveLeavesNothing_data();
    void killedSaveLeavesNothing();
    void replacesWhereUnnamedFilesAreRefused();
    void smallWritesGathered();

private:
    // Puts kind ("nothing", "file", "link", "dangling link", "pipe") at m_destination.
    bool plant(const QString &kind);
    QStringList driveEntries() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;
    QString m_destination;
    QString m_outside;
};

void TestLocalFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("drive"))));
    m_source = m_dir->filePath(QStringLiteral("chosen.png"));
    m_destination = m_dir->filePath(QStringLiteral("drive/logo.png"));
    m_outside = m_dir->filePath(QStringLiteral("outside.png"));
    QVERIFY(writeFile(m_outside, "a file outside the drive folder"));
}

bool TestLocalFile::plant(const QString &kind)
{
    const QByteArray name = QFile::encodeName(m_destination);
    if (kind == QLatin1String("file"))
        return writeFile(m_destination, "the drive's old copy");
    if (kind == QLatin1String("link"))
        return QFile::link(m_outside, m_destination);
    if (kind == QLatin1String("dangling link"))
        return QFile::link(m_dir->filePath(QStringLiteral("nowhere.png")), m_destination);
    if (kind == QLatin1String("pipe"))
        return ::mkfifo(name.constData(), 0600) == 0;
    return true;
}

QStringList TestLocalFile::driveEntries() const
{
    return QDir(QFileInfo(m_destination).path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void TestLocalFile::copyReplaces_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<int>("size");

    QTest::newRow("fresh name") << "nothing" << 10;
    QTest::newRow("several blocks") << "nothing" << 300 * 1024 + 7;
    QTest::newRow("empty source") << "nothing" << 0;
    QTest::newRow("over a file") << "file" << 10;
    QTest::newRow("over a link") << "link" << 300 * 1024 + 7;
    QTest::newRow("over a dangling link") << "dangling link" << 10;
    QTest::newRow("over a pipe") << "pipe" << 10;
}

// The copy is a regular file with the source's bytes and the permissions any new file gets; the
// link's target (or the lack of one) stays as it was.
void TestLocalFile::copyReplaces()
{
    QFETCH(QString, existing);
    QFETCH(int, size);

    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    QVERIFY(writeFile(m_source, bytes));
    QVERIFY(plant(existing));
    const QString fresh = m_dir->filePath(QStringLiteral("fresh.png"));
    QVERIFY(writeFile(fresh, QByteArray()));

    QString error;
    QVERIFY2(copyRegularFile(m_source, m_destination, &error), qPrintable(error));
    QVERIFY(isRegular(m_destination));
    QCOMPARE(readFile(m_destination), bytes);
    QCOMPARE(QFile::permissions(m_destination), QFile::permissions(fresh));
    QCOMPARE(readFile(m_outside), QByteArray("a file outside the drive folder"));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("nowhere.png"))));
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("drive"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList(QStringLiteral("logo.png")));
}

void TestLocalFile::failedCopyLeavesDestination_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("failure");

    for (const char *existing : {"nothing", "file", "link", "dangling link"}) {
        QTest::addRow("%s, source is a pipe", existing) << existing << "source pipe";
        QTest::addRow("%s, source missing", existing) << existing << "source missing";
    }
    QTest::newRow("folder at the name") << "nothing" << "folder";
    QTest::newRow("no such folder") << "nothing" << "no folder";
}

// Whatever stood at the destination stays as it was, and no half-made copy is left beside it.
void TestLocalFile::failedCopyLeavesDestination()
{
    QFETCH(QString, existing);
    QFETCH(QString, failure);

    if (failure == QLatin1String("source pipe"))
        QVERIFY(::mkfifo(QFile::encodeName(m_source).constData(), 0600) == 0);
    else if (failure == QLatin1String("folder"))
        QVERIFY(writeFile(m_source, "picture") && QDir().mkpath(m_destination + QStringLiteral("/inside")));
    else if (failure == QLatin1String("no folder"))
        m_destination = m_dir->filePath(QStringLiteral("missing/logo.png"));
    else
        QVERIFY(failure == QLatin1String("source missing"));
    QVERIFY(plant(existing));

    QString error;
    QVERIFY(!copyRegularFile(m_source, m_destination, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(m_outside), QByteArray("a file outside the drive folder"));
    if (existing == QLatin1String("file"))
        QCOMPARE(readFile(m_destination), QByteArray("the drive's old copy"));
    else if (existing == QLatin1String("link"))
        QCOMPARE(QFileInfo(m_destination).symLinkTarget(), m_outside);
    else if (existing == QLatin1String("dangling link"))
        QVERIFY(isLink(m_destination) && !QFileInfo::exists(m_dir->filePath(QStringLiteral("nowhere.png"))));
    else if (failure == QLatin1String("folder"))
        QVERIFY(QFileInfo::exists(m_destination + QStringLiteral("/inside")));
    else
        QVERIFY(!QFileInfo::exists(m_destination) && !isLink(m_destination));
    const QStringList expected = existing == QLatin1String("nothing") && failure != QLatin1String("folder")
                                     ? QStringList()
                                     : QStringList(QStringLiteral("logo.png"));
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("drive"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             expected);
}

void TestLocalFile::copyKeepsTheReplacedFilesPermissions_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("0640") << 0640;
    QTest::newRow("0600") << 0600;
    QTest::newRow("0755") << 0755;
    QTest::newRow("0660") << 0660;
}

// A file the user keeps private (or executable) stays so when a new copy replaces it.
void TestLocalFile::copyKeepsTheReplacedFilesPermissions()
{
    QFETCH(int, mode);
    QVERIFY(writeFile(m_source, "the new picture"));
    QVERIFY(plant(QStringLiteral("file")));
    QCOMPARE(::chmod(QFile::encodeName(m_destination).constData(), mode_t(mode)), 0);

    QString error;
    QVERIFY2(copyRegularFile(m_source, m_destination, &error), qPrintable(error));
    QCOMPARE(readFile(m_destination), QByteArray("the new picture"));
    struct stat status;
    QCOMPARE(::lstat(QFile::encodeName(m_destination).constData(), &status), 0);
    QCOMPARE(QString::number(status.st_mode & 07777, 8), QString::number(mode, 8));
    QCOMPARE(driveEntries(), QStringList(QStringLiteral("logo.png")));
}

void TestLocalFile::copyKeepsTheReplacedFilesOwners_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<uint>("user");
    QTest::addColumn<uint>("group");
    QTest::newRow("another user's, anyone may write") << 0666 << uint(kOtherUser) << uint(kOtherGroup);
    QTest::newRow("another group's, its members may write") << 0664 << uint(::geteuid()) << uint(kOtherGroup);
    // Where the process may write it (as root), another user's file stays theirs.
    QTest::newRow("another user's, its owner may write") << 0644 << uint(kOtherUser) << uint(kOtherGroup);
}

// A file that another user or group may write is replaced by one that stays theirs: a new file
// owned by the process would take their write access away.
void TestLocalFile::copyKeepsTheReplacedFilesOwners()
{
    QFETCH(int, mode);
    QFETCH(uint, user);
    QFETCH(uint, group);
    QVERIFY(writeFile(m_source, "the new picture"));
    QVERIFY(plant(QStringLiteral("file")));
    const QByteArray name = QFile::encodeName(m_destination);
    if (::chown(name.constData(), uid_t(user), gid_t(group)) != 0)
        QSKIP(qPrintable(QStringLiteral("cannot give the file to another user here: ") + qt_error_string(errno)));
    QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
    const QString before = ownership(m_destination);

    QString error;
    QVERIFY2(copyRegularFile(m_source, m_destination, &error), qPrintable(error));
    QCOMPARE(readFile(m_destination), QByteArray("the new picture"));
    QCOMPARE(ownership(m_destination), before);
    QCOMPARE(driveEntries(), QStringList(QStringLiteral("logo.png")));
}

void TestLocalFile::unwritableDestinationIsRefused_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("otherOwner");
    QTest::newRow("read-only") << 0444 << false;
    QTest::newRow("only its owner may read") << 0400 << false;
    QTest::newRow("another user's, read-only") << 0444 << true;
}

// The folder may be written, the file in it may not: the copy is refused, as the user protected
// the file, and the file stays as it was. A file that nobody may write is refused to root too.
void TestLocalFile::unwritableDestinationIsRefused()
{
    QFETCH(int, mode);
    QFETCH(bool, otherOwner);
    QVERIFY(writeFile(m_source, "the new picture"));
    QVERIFY(plant(QStringLiteral("file")));
    const QByteArray name = QFile::encodeName(m_destination);
    if (otherOwner && ::chown(name.constData(), kOtherUser, kOtherGroup) != 0)
        QSKIP(qPrintable(QStringLiteral("cannot give the file to another user here: ") + qt_error_string(errno)));
    QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
    const QString before = ownership(m_destination);

    QString error;
    QVERIFY(!copyRegularFile(m_source, m_destination, &error));
    QCOMPARE(error, QStringLiteral("Existing file %1 is not writable").arg(m_destination));
    QCOMPARE(ownership(m_destination), before);
    QCOMPARE(readFile(m_destination), QByteArray("the drive's old copy"));
    QCOMPARE(driveEntries(), QStringList(QStringLiteral("logo.png")));
}

void TestLocalFile::failedWriteGivesTheSystemsReason_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("existing");
    for (const char *limit : {"full disk", "file size limit"}) {
        for (const char *existing : {"nothing", "file"})
            QTest::addRow("%s, %s at the name", limit, existing) << limit << existing;
    }
}

// The copy stops part of the way through a block: the disk or the process's file size limit is
// reached. The user is told why, the destination stays as it was and no half copy is left.
void TestLocalFile::failedWriteGivesTheSystemsReason()
{
    QFETCH(QString, limit);
    QFETCH(QString, existing);
    // Larger than the room, which ends in the middle of a copy block.
    constexpr int roomBytes = 100 * 1024;
    QVERIFY(writeFile(m_source, QByteArray(3 * roomBytes, 'p')));

    QString expected;
    std::function<void()> unmount = [] {};
    const auto unmountAtEnd = qScopeGuard([&] { unmount(); });
    std::unique_ptr<FileSizeLimit> fileSizeLimit;
    if (limit == QLatin1String("full disk")) {
        const QString small = m_dir->filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(small));
        const QByteArray point = QFile::encodeName(small);
        const QByteArray options = "size=" + QByteArray::number(roomBytes);
        if (::mount("tmpfs", point.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0)
            QSKIP(qPrintable(QStringLiteral("cannot mount a small file system here (root may): ") + qt_error_string(errno)));
        unmount = [point] { ::umount2(point.constData(), MNT_DETACH); };
        m_destination = small + QStringLiteral("/logo.png");
        QVERIFY(plant(existing));
        expected = qt_error_string(ENOSPC);
    } else {
        QVERIFY(plant(existing));
        fileSizeLimit = std::make_unique<FileSizeLimit>(roomBytes);
        QVERIFY(fileSizeLimit->isSet());
        expected = qt_error_string(EFBIG);
    }
    const QByteArray existingBytes = readFile(m_destination);

    QString error;
    const bool copied = copyRegularFile(m_source, m_destination, &error);
    fileSizeLimit.reset();
    QVERIFY(!copied);
    QCOMPARE(error, expected);
    if (existing == QLatin1String("file")) {
        QCOMPARE(readFile(m_destination), existingBytes);
        QCOMPARE(driveEntries(), QStringList(QStringLiteral("logo.png")));
    } else {
        QVERIFY(!QFileInfo::exists(m_destination));
        QCOMPARE(driveEntries(), QStringList());
    }
}

void TestLocalFile::copyOntoItself()
{
    QVERIFY(writeFile(m_destination, "the only copy"));
    QString error;
    QVERIFY2(copyRegularFile(m_destination, m_destination, &error), qPrintable(error));
    QCOMPARE(readFile(m_destination), QByteArray("the only copy"));
}

void TestLocalFile::openInsideStaysInside_data()
{
    QTest::addColumn<QString>("relative"); // below the drive folder
    QTest::addColumn<bool>("opens");

    QTest::newRow("real folder") << "real/logo.png" << true;
    QTest::newRow("doubled separator") << "real//logo.png" << true;
    QTest::newRow("parent") << "../outside.png" << false;
    QTest::newRow("parent after a real folder") << "real/../../outside.png" << false;
    QTest::newRow("parent that stays inside") << "real/../real/logo.png" << false;
    QTest::newRow("linked folder") << "linked/outside.png" << false;
    QTest::newRow("linked folder further down") << "real/back/drive/real/logo.png" << false;
    QTest::newRow("link at the name") << "real/link.png" << false;
}

// Each part below the folder is taken as it stands: a link or a ".." could lead anywhere.
void TestLocalFile::openInsideStaysInside()
{
    QFETCH(QString, relative);
    QFETCH(bool, opens);

    const QString drive = m_dir->filePath(QStringLiteral("drive"));
    QVERIFY(writeFile(drive + QStringLiteral("/real/logo.png"), "inside"));
    QVERIFY(QFile::link(m_dir->path(), drive + QStringLiteral("/linked")));
    QVERIFY(QFile::link(m_dir->path(), drive + QStringLiteral("/real/back")));
    QVERIFY(QFile::link(m_outside, drive + QStringLiteral("/real/link.png")));
    // The folder itself is reached through a link, as a user's choice may be.
    const QString chosen = m_dir->filePath(QStringLiteral("chosen"));
    QVERIFY(QFile::link(drive, chosen));

    for (const QIODevice::OpenMode mode : {QIODevice::OpenMode(QIODevice::ReadOnly),
                                           QIODevice::ReadWrite | QIODevice::Truncate,
                                           QIODevice::ReadWrite | QIODevice::Append}) {
        QFile file;
        QString error;
        const bool opened = openRegularFileInside(&file, chosen, relative, &error, mode);
        QVERIFY2(opened == opens, qPrintable(QStringLiteral("mode %1: %2").arg(int(mode)).arg(error)));
        if (opened) {
            QCOMPARE(file.openMode() & QIODevice::ReadWrite, mode & QIODevice::ReadWrite);
        } else {
            QVERIFY(!error.isEmpty());
            QVERIFY(!file.isOpen());
        }
    }
    QCOMPARE(readFile(m_outside), QByteArray("a file outside the drive folder"));
}

// Another process keeps putting a link to a file outside the folder at the destination's name,
// as fast as it can, while copies go on: none may write through it.
void TestLocalFile::linkPlantedDuringCopies()
{
    // Enough copies for the link to land between any two steps of a copy many times over.
    constexpr int copies = 2000;
    const QByteArray outsideBytes("a file outside the drive folder");
    const QByteArray newBytes("the chosen picture's bytes");
    QVERIFY(writeFile(m_source, newBytes));

    std::atomic<int> planted{0};
    const QByteArray target = QFile::encodeName(m_outside);
    const QByteArray name = QFile::encodeName(m_destination);
    BackgroundLoop planter([&] {
        if (::symlink(target.constData(), name.constData()) == 0)
            planted.fetch_add(1);
    });

    for (int i = 0; i < copies; ++i) {
        QString error;
        QVERIFY2(copyRegularFile(m_source, m_destination, &error), qPrintable(QString::number(i) + QLatin1String(": ") + error));
        QVERIFY2(isRegular(m_destination), qPrintable(QString::number(i)));
        QCOMPARE(readFile(m_destination), newBytes);
        QCOMPARE(readFile(m_outside), outsideBytes);
        // Clears the name for the next link.
        QCOMPARE(::unlink(name.constData()), 0);
    }
    QVERIFY(planted.load() > 0);
}

// Who may read and write a file is its access list as much as its permission bits: a copy that
// kept only the bits would give the owning group the list's mask and take the named user's
// access away.
void TestLocalFile::copyKeepsTheReplacedFilesAccessList()
{
    QVERIFY(writeFile(m_source, "the new picture"));
    QVERIFY(plant(QStringLiteral("file")));
    const QByteArray name = QFile::encodeName(m_destination);
    QCOMPARE(::chmod(name.constData(), 0644), 0);
    const QByteArray list = accessListWithNamedUser();
    if (::setxattr(name.constData(), "system.posix_acl_access", list.constData(), size_t(list.size()), 0) != 0)
        QSKIP(qPrintable(QStringLiteral("this file system takes no access lists: ") + qt_error_string(errno)));
    const QString before = ownership(m_destination);

    QString error;
    QVERIFY2(copyRegularFile(m_source, m_destination, &error), qPrintable(error));
    QCOMPARE(readFile(m_destination), QByteArray("the new picture"));
    QCOMPARE(accessListOf(m_destination).toHex(), list.toHex());
    QCOMPARE(ownership(m_destination), before);
    QCOMPARE(driveEntries(), QStringList(QStringLiteral("logo.png")));
}

// A folder with a default access list hands it to every file made in it, the new file included:
// the replaced file had none, so neither may its replacement, or a user the list names would gain
// what the file's bits gave them not.
void TestLocalFile::copyTakesNoAccessListFromTheFolder()
{
    QVERIFY(writeFile(m_source, "the new picture"));
    QVERIFY(plant(QStringLiteral("file")));
    QCOMPARE(::chmod(QFile::encodeName(m_destination).constData(), 0640), 0);
    const QByteArray folder = QFile::encodeName(QFileInfo(m_destination).path());
    const QByteArray list = accessListWithNamedUser();
    if (::setxattr(folder.constData(), "system.posix_acl_default", list.constData(), size_t(list.size()), 0) != 0)
        QSKIP(qPrintable(QStringLiteral("this file system takes no access lists: ") + qt_error_string(errno)));
    const QByteArray listBefore = accessListOf(m_destination);
    const QString before = ownership(m_destination);

    QString error;
    QVERIFY2(copyRegularFile(m_source, m_destination, &error), qPrintable(error));
    QCOMPARE(readFile(m_destination), QByteArray("the new picture"));
    QCOMPARE(accessListOf(m_destination).toHex(), listBefore.toHex());
    QCOMPARE(ownership(m_destination), before);
}

void TestLocalFile::replacementCutShortKeepsTheEarlierFile_data()
{
    QTest::addColumn<int>("pieces");
    QTest::addColumn<int>("pieceBytes");
    QTest::addColumn<bool>("failsBeforeCommit");
    // Smaller than the file's buffer: the cut shows only when the file is committed.
    QTest::newRow("one write") << 1 << 10000 << false;
    QTest::newRow("writes that cross the limit") << 10 << 1000 << false;
    // More than the buffer holds: the cut shows as soon as the buffer meets the disk.
    QTest::newRow("writes past the buffer") << 40 << 16384 << true;
    QTest::newRow("a write larger than the buffer") << 2 << 1024 * 1024 << true;
}

// The disk takes only part of the file: the first write whose bytes meet the disk fails with the
// system's reason, or else commit() does; every write after a failed one fails too, and the
// earlier file stays whole under its name.
void TestLocalFile::replacementCutShortKeepsTheEarlierFile()
{
    QFETCH(int, pieces);
    QFETCH(int, pieceBytes);
    QFETCH(bool, failsBeforeCommit);
    const QByteArray earlier("the earlier file, which must survive");
    QVERIFY(writeFile(m_destination, earlier));

    ReplacementFile file(m_destination);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    FileSizeLimit limit(4096);
    QVERIFY(limit.isSet());
    int failedAt = -1;
    for (int i = 0; i < pieces; ++i) {
        const bool written = file.write(QByteArray(pieceBytes, 'n')) == pieceBytes;
        if (failedAt >= 0)
            QVERIFY2(!written, qPrintable(QStringLiteral("write %1 after the failed write %2").arg(i).arg(failedAt)));
        else if (!written)
            failedAt = i;
    }
    const bool committed = file.commit();
    limit.restore();
    QCOMPARE(failedAt >= 0, failsBeforeCommit);
    QVERIFY(!committed);
    QCOMPARE(file.errorString(), qt_error_string(EFBIG));
    QCOMPARE(readFile(m_destination), earlier);
    QCOMPARE(driveEntries(), QStringList(QStringLiteral("logo.png")));
}

void TestLocalFile::pathsHoldingNulAreRefused_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("tail"); // after the NUL byte

    const QStringList calls = {"read",          "read-write",          "append",       "inside: read",
                               "inside: write", "inside: append",      "copy from",    "copy to",
                               "replacement",   "not a regular file",  "inside: folder"};
    for (const QString &call : calls) {
        for (const char *tail : {"x/outside.png", "", "/"})
            QTest::addRow("%s, NUL then \"%s\"", qPrintable(call), tail) << call << QString::fromLatin1(tail);
    }
}

// The system stops reading a path at its first NUL byte, so "..\0x/outside.png" would pass a
// check for ".." parts and then open "..": a path holding one is refused, whatever the call.
void TestLocalFile::pathsHoldingNulAreRefused()
{
    QFETCH(QString, call);
    QFETCH(QString, tail);
    const QString nul(QChar(0));
    const QString drive = m_dir->filePath(QStringLiteral("drive"));
    // What the system would see of the path: the file outside the drive folder.
    const QString cut = m_outside + nul + tail;
    const QString relative = QStringLiteral("..") + nul + tail;
    const QByteArray outsideBytes = readFile(m_outside);
    QVERIFY(writeFile(m_source, "the chosen picture"));

    QFile file;
    QString error;
    bool done = false;
    const auto inside = [&](QIODevice::OpenMode mode) {
        return openRegularFileInside(&file, m_dir->filePath(QStringLiteral("drive/../drive")), relative, &error, mode);
    };
    if (call == QLatin1String("read"))
        done = openRegularFile(&file, cut, &error);
    else if (call == QLatin1String("read-write"))
        done = openRegularFileForWriting(&file, cut, &error, QIODevice::Truncate);
    else if (call == QLatin1String("append"))
        done = openRegularFileForWriting(&file, cut, &error, QIODevice::Append);
    else if (call == QLatin1String("inside: read"))
        done = inside(QIODevice::ReadOnly);
    else if (call == QLatin1String("inside: write"))
        done = inside(QIODevice::WriteOnly | QIODevice::Truncate);
    else if (call == QLatin1String("inside: append"))
        done = inside(QIODevice::WriteOnly | QIODevice::Append);
    else if (call == QLatin1String("copy from"))
        done = copyRegularFile(cut, m_destination, &error);
    else if (call == QLatin1String("copy to"))
        done = copyRegularFile(m_source, cut, &error);
    else if (call == QLatin1String("replacement")) {
        ReplacementFile replacement(cut);
        done = replacement.open(QIODevice::WriteOnly) && replacement.write("written through") == 15 && replacement.commit();
        error = replacement.errorString();
    } else if (call == QLatin1String("inside: folder")) {
        QByteArray leaf;
        const int folder = openFolderInside(m_dir->filePath(QStringLiteral("drive/../drive")), relative, &leaf, &error);
        done = folder >= 0;
        if (done)
            ::close(folder);
    } else {
        error = nonRegularFileReason(drive + QStringLiteral("/") + relative);
        done = error.isEmpty();
    }
    if (file.isOpen() && file.openMode() & QIODevice::WriteOnly)
        file.write("written through");
    file.close();

    QVERIFY(!done);
    QCOMPARE(error, QStringLiteral("The name holds a NUL character."));
    QCOMPARE(readFile(m_outside), outsideBytes);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({QStringLiteral("chosen.png"), QStringLiteral("drive"), QStringLiteral("outside.png")}));
    QCOMPARE(driveEntries(), QStringList());
}

// The destination's folder moved away and a link to another folder put at its name while the
// new file is written: the other folder is not touched, and no new file is left behind in either,
// whether the replacement is committed or dropped.
void TestLocalFile::replacementStaysInTheFolderItOpened_data()
{
    QTest::addColumn<bool>("commits");
    QTest::newRow("committed") << true;
    QTest::newRow("dropped unfinished") << false;
}

void TestLocalFile::replacementStaysInTheFolderItOpened()
{
    QFETCH(bool, commits);
    QVERIFY(plant(QStringLiteral("file")));
    const QString drive = QFileInfo(m_destination).path();
    const QString moved = drive + QStringLiteral("-moved");
    const QString other = m_dir->filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkdir(other));
    QVERIFY(writeFile(other + QStringLiteral("/logo.png"), "the other folder's file"));
    {
        ReplacementFile out(m_destination);
        QVERIFY2(out.open(QIODevice::WriteOnly), qPrintable(out.errorString()));
        QCOMPARE(out.write("the new picture"), qint64(15));
        QVERIFY(QDir().rename(drive, moved));
        QVERIFY(QFile::link(other, drive));
        if (commits)
            QVERIFY2(out.commit(), qPrintable(out.errorString()));
    }
    const auto entries = [](const QString &folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    QCOMPARE(entries(other), QStringList(QStringLiteral("logo.png")));
    QCOMPARE(readFile(other + QStringLiteral("/logo.png")), QByteArray("the other folder's file"));
    QCOMPARE(entries(moved), QStringList(QStringLiteral("logo.png")));
    QCOMPARE(readFile(moved + QStringLiteral("/logo.png")),
             commits ? QByteArray("the new picture") : QByteArray("the drive's old copy"));
}

// A destination whose path nearly fills the system's limit: the new file's name is longer than
// the destination's own, and must not need to fit into that limit again.
void TestLocalFile::replacementInAFolderOfLongPath()
{
    QVERIFY(writeFile(m_source, "the new picture"));
    QString folder = QFileInfo(m_destination).path();
    while (folder.size() < PATH_MAX - 20) {
        folder += QLatin1Char('/') + QString(qMin(200, int(PATH_MAX - 20 - folder.size())), QLatin1Char('d'));
        QCOMPARE(::mkdir(QFile::encodeName(folder).constData(), 0755), 0);
    }
    const QString destination = folder + QStringLiteral("/a");
    QVERIFY(writeFile(destination, "the old copy"));

    QString error;
    QVERIFY2(copyRegularFile(m_source, destination, &error), qPrintable(error));
    QCOMPARE(readFile(destination), QByteArray("the new picture"));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList(QStringLiteral("a")));
}

// The destination's folder is reached through a link that another process keeps switching between
// a folder whose file has an access list and one whose file has none, while files replace them:
// each new file takes the list of the file it replaces, in the folder it lands in, never the other
// folder's.
void TestLocalFile::accessListComesFromTheFileInTheFolderHeld()
{
    // Enough replacements for the switch to land between any two steps of an open many times over.
    constexpr int replacements = 3000;
    const QString listed = m_dir->filePath(QStringLiteral("listed"));
    const QString plain = m_dir->filePath(QStringLiteral("plain"));
    QVERIFY(QDir().mkdir(listed));
    QVERIFY(QDir().mkdir(plain));
    QVERIFY(writeFile(listed + QStringLiteral("/out.bin"), "listed"));
    QVERIFY(writeFile(plain + QStringLiteral("/out.bin"), "plain"));
    QCOMPARE(::chmod(QFile::encodeName(plain + QStringLiteral("/out.bin")).constData(), 0600), 0);
    const QByteArray list = accessListWithNamedUser();
    const QByteArray listedFile = QFile::encodeName(listed + QStringLiteral("/out.bin"));
    if (::setxattr(listedFile.constData(), "system.posix_acl_access", list.constData(), size_t(list.size()), 0) != 0)
        QSKIP(qPrintable(QStringLiteral("this file system takes no access lists: ") + qt_error_string(errno)));
    const QByteArray noList = accessListOf(plain + QStringLiteral("/out.bin"));

    const QString link = m_dir->filePath(QStringLiteral("switched"));
    QVERIFY(QFile::link(plain, link));
    const QByteArray name = QFile::encodeName(link);
    const QByteArray next = name + ".next";
    const QByteArray targets[] = {QFile::encodeName(listed), QFile::encodeName(plain)};
    int switches = 0;
    BackgroundLoop switcher([&] {
        if (::symlink(targets[++switches % 2].constData(), next.constData()) == 0)
            ::rename(next.constData(), name.constData());
    });

    for (int i = 0; i < replacements; ++i) {
        ReplacementFile out(link + QStringLiteral("/out.bin"));
        QVERIFY2(out.open(QIODevice::WriteOnly) && out.write("new") == 3 && out.commit(), qPrintable(out.errorString()));
        QVERIFY2(accessListOf(listed + QStringLiteral("/out.bin")) == list, qPrintable(QString::number(i)));
        QVERIFY2(accessListOf(plain + QStringLiteral("/out.bin")) == noList, qPrintable(QString::number(i)));
    }
}

void TestLocalFile::badNamesRefusedBeforeWriting_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("ends in a separator") << "drive/" << qt_error_string(EISDIR);
    QTest::newRow("a last part too long") << QStringLiteral("drive/") + QString(NAME_MAX + 1, QLatin1Char('n'))
                                          << qt_error_string(ENAMETOOLONG);
}

// A name that can never be given to a file is refused at the open, before any byte is written.
void TestLocalFile::badNamesRefusedBeforeWriting()
{
    QFETCH(QString, name);
    QFETCH(QString, error);
    ReplacementFile out(m_dir->filePath(name));
    QVERIFY(!out.open(QIODevice::WriteOnly));
    QCOMPARE(out.errorString(), error);
    QCOMPARE(driveEntries(), QStringList());
}

QTEST_GUILESS_MAIN(TestLocalFile)
void TestLocalFile::replacesWhereNoProcIsMounted_data()
{
    QTest::addColumn<bool>("listed");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("asOwner"); // replaced by the file's owner, an ordinary user
    QTest::newRow("a plain file") << false << 0664 << false;
    QTest::newRow("a file with an access list") << true << 0664 << false;
    QTest::newRow("a file its owner may only write") << false << 0200 << true;
}

// In a chroot or container without /proc a file is still replaced, with who may use it carried
// over. The replacement runs in a child process with a mount namespace of its own, /proc taken
// away there only.
void TestLocalFile::replacesWhereNoProcIsMounted()
{
    QFETCH(bool, listed);
    QFETCH(int, mode);
    QFETCH(bool, asOwner);
    QVERIFY(plant(QStringLiteral("file")));
    const QByteArray name = QFile::encodeName(m_destination);
    if (asOwner) {
        const QByteArray drive = QFile::encodeName(QFileInfo(m_destination).path());
        if (::chown(name.constData(), kOtherUser, kOtherGroup) != 0 || ::chown(drive.constData(), kOtherUser, kOtherGroup) != 0
            || ::chmod(QFile::encodeName(m_dir->path()).constData(), 0711) != 0)
            QSKIP(qPrintable(QStringLiteral("cannot give the file to another user here: ") + qt_error_string(errno)));
    }
    QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
    const QByteArray list = accessListWithNamedUser();
    if (listed && ::setxattr(name.constData(), "system.posix_acl_access", list.constData(), size_t(list.size()), 0) != 0)
        QSKIP(qPrintable(QStringLiteral("this file system takes no access lists: ") + qt_error_string(errno)));
    const QByteArray listBefore = accessListOf(m_destination);
    const QString before = ownership(m_destination);

    enum Outcome { Replaced, NoNamespace, ProcStillThere, NotReplaced };
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::umount2("/proc", MNT_DETACH) != 0)
            ::_exit(NoNamespace);
        if (::access("/proc/self/fd", F_OK) == 0)
            ::_exit(ProcStillThere);
        if (asOwner && (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroup) != 0 || ::setuid(kOtherUser) != 0))
            ::_exit(NoNamespace);
        ReplacementFile out(m_destination);
        ::_exit(out.open(QIODevice::WriteOnly) && out.write("the new picture") == 15 && out.commit() ? Replaced : NotReplaced);
    }
    int status = 0;
    QVERIFY(childEnded(child, &status));
    QVERIFY(WIFEXITED(status));
    if (WEXITSTATUS(status) == NoNamespace)
        QSKIP("cannot take /proc away in a mount namespace of its own here (root may)");
    QCOMPARE(WEXITSTATUS(status), int(Replaced));
    QCOMPARE(ownership(m_destination), before);
    QCOMPARE(accessListOf(m_destination).toHex(), listBefore.toHex());
    QCOMPARE(::chmod(name.constData(), 0644), 0);
    QCOMPARE(readFile(m_destination), QByteArray("the new picture"));
}

// A file on a file system mounted read-only cannot be replaced, and the system's reason says why.
void TestLocalFile::readOnlyFileSystemIsNamed()
{
    const QString folder = m_dir->filePath(QStringLiteral("readonly"));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray point = QFile::encodeName(folder);
    if (::mount("tmpfs", point.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
        QSKIP(qPrintable(QStringLiteral("cannot mount a small file system here (root may): ") + qt_error_string(errno)));
    const auto unmount = qScopeGuard([point] { ::umount2(point.constData(), MNT_DETACH); });
    const QString file = folder + QStringLiteral("/logo.png");
    QVERIFY(writeFile(file, "the old copy"));
    QCOMPARE(::mount(nullptr, point.constData(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr), 0);

    ReplacementFile out(file);
    QVERIFY(!out.open(QIODevice::WriteOnly));
    QCOMPARE(out.errorString(), qt_error_string(EROFS));
    QCOMPARE(readFile(file), QByteArray("the old copy"));
}

void TestLocalFile::saveFollowsLinks_data()
{
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("written"); // the file the new bytes must reach

    QTest::newRow("link to a file") << QStringList{"project/title.hvf -> ../shared/title.hvf"} << "shared/title.hvf";
    QTest::newRow("absolute link") << QStringList{"project/title.hvf -> @/shared/title.hvf"} << "shared/title.hvf";
    QTest::newRow("dangling link") << QStringList{"project/title.hvf -> ../shared/new.hvf"} << "shared/new.hvf";
    // The second link's target is taken from its own folder, two levels down.
    QTest::newRow("chain of two links") << QStringList{"project/title.hvf -> ../links/deeper/title.hvf",
                                                       "links/deeper/title.hvf -> ../../shared/title.hvf"}
                                        << "shared/title.hvf";
    QTest::newRow("link through a linked folder") << QStringList{"project/title.hvf -> ../shortcut/title.hvf",
                                                                 "shortcut -> shared"}
                                                  << "shared/title.hvf";
    QTest::newRow("link in the same folder") << QStringList{"shared/alias.hvf -> title.hvf"} << "shared/title.hvf";
}

// A file the user names to save is written where its name leads: every link on the way stays as
// it was, and the file it leads to holds the new bytes with its permissions, beside nothing new.
void TestLocalFile::saveFollowsLinks()
{
    QFETCH(QStringList, links);
    QFETCH(QString, written);
    const QString root = m_dir->filePath(QStringLiteral("saves"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/shared")));
    const QString earlier = root + QStringLiteral("/shared/title.hvf");
    QVERIFY(writeFile(earlier, "the earlier font"));
    QCOMPARE(::chmod(QFile::encodeName(earlier).constData(), 0640), 0);
    QVERIFY(makeLinks(root, links));
    const QStringList expected = treeAfterSave(root, written);

    ReplacementFile file(firstLinkName(root, links));
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write("the new font"), qint64(12));
    QVERIFY2(file.commit(), qPrintable(file.errorString()));

    QCOMPARE(tree(root), expected);
    QCOMPARE(readFile(root + QLatin1Char('/') + written), QByteArray("the new font"));
    if (written == QLatin1String("shared/title.hvf"))
        QCOMPARE(ownership(earlier).section(QLatin1Char(' '), 1), QStringLiteral("0640"));
}

void TestLocalFile::saveThroughBadLinksRefused_data()
{
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<int>("error");

    QTest::newRow("two links in a loop") << QStringList{"project/title.hvf -> other.hvf", "project/other.hvf -> title.hvf"}
                                         << int(ELOOP);
    QTest::newRow("link to itself") << QStringList{"project/title.hvf -> title.hvf"} << int(ELOOP);
    QTest::newRow("link to a folder") << QStringList{"project/title.hvf -> ../shared"} << int(EISDIR);
    QTest::newRow("link ending in a separator") << QStringList{"project/title.hvf -> ../shared/"} << int(EISDIR);
    QTest::newRow("link into a missing folder") << QStringList{"project/title.hvf -> ../missing/title.hvf"} << int(ENOENT);
}

// A link that leads nowhere a file can be written is refused with the system's reason, and
// nothing changes anywhere.
void TestLocalFile::saveThroughBadLinksRefused()
{
    QFETCH(QStringList, links);
    QFETCH(int, error);
    const QString root = m_dir->filePath(QStringLiteral("saves"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/shared")));
    QVERIFY(writeFile(root + QStringLiteral("/shared/title.hvf"), "the earlier font"));
    QVERIFY(makeLinks(root, links));
    const QStringList before = tree(root);

    ReplacementFile file(root + QStringLiteral("/project/title.hvf"));
    QVERIFY(!file.open(QIODevice::WriteOnly));
    QCOMPARE(file.errorString(), qt_error_string(error));
    QCOMPARE(tree(root), before);
    QCOMPARE(readFile(root + QStringLiteral("/shared/title.hvf")), QByteArray("the earlier font"));
}

void TestLocalFile::linkPlantedInASharedFolder_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::addColumn<bool>("planted"); // the link's owner is another user, not the folder's
    QTest::newRow("another user's link to a file") << false << true;
    QTest::newRow("another user's dangling link") << true << true;
    QTest::newRow("own link to a file") << false << false;
    QTest::newRow("own dangling link") << true << false;
}

// In a folder anyone may write to and only owners remove from (as /tmp), another user can put a
// link at the name a save is about to use: it leads nowhere, with the reason, and nothing changes
// on either side. A link of the user's own there is followed as any other.
void TestLocalFile::linkPlantedInASharedFolder()
{
    QFETCH(bool, dangling);
    QFETCH(bool, planted);
    const QString shared = m_dir->filePath(QStringLiteral("shared"));
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(shared) && QDir().mkpath(elsewhere));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString target = elsewhere + QStringLiteral("/precious.txt");
    if (!dangling)
        QVERIFY(writeFile(target, "someone else's precious file"));
    const QString name = shared + QStringLiteral("/report.txt");
    QVERIFY(QFile::link(target, name));
    if (planted && ::lchown(QFile::encodeName(name).constData(), kOtherUser, kOtherGroup) != 0)
        QSKIP(qPrintable(QStringLiteral("cannot give a link to another user here (root may): ") + qt_error_string(errno)));
    const QStringList before = tree(m_dir->path());

    ReplacementFile file(name);
    const bool saved = file.open(QIODevice::WriteOnly) && file.write("the report") == 10 && file.commit();
    if (planted) {
        QVERIFY(!saved);
        QCOMPARE(file.errorString(), qt_error_string(EACCES));
        QCOMPARE(tree(m_dir->path()), before);
        if (!dangling)
            QCOMPARE(readFile(target), QByteArray("someone else's precious file"));
    } else {
        QVERIFY2(saved, qPrintable(file.errorString()));
        QCOMPARE(readFile(target), QByteArray("the report"));
        QCOMPARE(linkText(name), QFile::encodeName(target));
    }
}

void TestLocalFile::killedSaveLeavesNothing_data()
{
    QTest::addColumn<QString>("existing");
    QTest::newRow("new name") << "nothing";
    QTest::newRow("over a file") << "file";
    QTest::newRow("through a link") << "link";
}

// The new file has no name while it is written: a save that never commits, even one whose
// process is killed half-way, leaves its folder as it found it.
void TestLocalFile::killedSaveLeavesNothing()
{
    QFETCH(QString, existing);
    QVERIFY(plant(existing));
    const QStringList before = tree(m_dir->path());
    const QByteArray outsideBefore = readFile(m_outside);
    // More than a write buffer holds, so that bytes reach the new file itself.
    const QByteArray bytes(3 * 1024 * 1024, 'k');

    {
        ReplacementFile file(m_destination);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        QCOMPARE(tree(m_dir->path()), before);
    }
    QCOMPARE(tree(m_dir->path()), before);

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ReplacementFile file(m_destination);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    QVERIFY(childEnded(child, &status));
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the child did not get as far as writing");
    QCOMPARE(tree(m_dir->path()), before);
    QCOMPARE(readFile(m_outside), outsideBefore);
    if (existing == QLatin1String("file"))
        QCOMPARE(readFile(m_destination), QByteArray("the drive's old copy"));
}

// Where the file system gives no unnamed files, the new file is written under a hidden name of
// its own and replaces the earlier one all the same. The refusal is the kernel's, in a child
// process: a filter on its system calls answers every unnamed open "Operation not supported".
void TestLocalFile::replacesWhereUnnamedFilesAreRefused()
{
    QVERIFY(plant(QStringLiteral("file")));
    enum Outcome { Replaced, NoFilter, UnnamedOpened, NoHiddenName, NotReplaced };
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // O_TMPFILE without the O_DIRECTORY it carries: the bit no other open has.
        constexpr unsigned unnamedBit = O_TMPFILE & ~O_DIRECTORY;
        struct sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[2])),
            BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, unnamedBit, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        struct sock_fprog program = {sizeof filter / sizeof filter[0], filter};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(NoFilter);
        const int probe = ::open(".", O_TMPFILE | O_WRONLY, 0600);
        if (probe >= 0 || errno != EOPNOTSUPP)
            ::_exit(UnnamedOpened);
        ReplacementFile out(m_destination);
        if (!out.open(QIODevice::WriteOnly) || out.write("the new picture") != 15)
            ::_exit(NotReplaced);
        if (driveEntries().filter(QStringLiteral(".partial-")).size() != 1)
            ::_exit(NoHiddenName);
        ::_exit(out.commit() ? Replaced : NotReplaced);
    }
    int status = 0;
    QVERIFY(childEnded(child, &status));
    QVERIFY(WIFEXITED(status));
    if (WEXITSTATUS(status) == NoFilter)
        QSKIP("cannot filter system calls here");
    QCOMPARE(WEXITSTATUS(status), int(Replaced));
    QCOMPARE(readFile(m_destination), QByteArray("the new picture"));
    QCOMPARE(driveEntries(), QStringList(QStringLiteral("logo.png")));
}

// Many small writes reach the system as a few large ones, and every byte lands in order.
void TestLocalFile::smallWritesGathered()
{
    constexpr int pieces = 65536;
    constexpr int pieceBytes = 130;
    // Counted for the whole process: nothing else here writes meanwhile.
    if (writeCalls() < 0)
        QSKIP("the system counts no write calls here");

    QByteArray expected;
    ReplacementFile file(m_destination);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    const qint64 callsBefore = writeCalls();
    for (int i = 0; i < pieces; ++i) {
        const QByteArray piece(pieceBytes, char('a' + i % 26));
        QCOMPARE(file.write(piece), qint64(pieceBytes));
        expected += piece;
    }
    QVERIFY2(file.commit(), qPrintable(file.errorString()));
    const qint64 calls = writeCalls() - callsBefore;
    // 8.5 MB in writes of a quarter megabyte, and a few more for whatever else the process says.
    QVERIFY2(calls <= expected.size() / (256 * 1024) + 8, qPrintable(QString::number(calls)));
    QCOMPARE(readFile(m_destination), expected);
}

#include "tst_localfile.moc"
