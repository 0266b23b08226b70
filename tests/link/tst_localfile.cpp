// Copies into a folder that another process writes to: what stands at the destination's name is
// replaced as a name, never written through, and a failed copy changes nothing there.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <memory>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "localfile.h"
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
    void unwritableDestinationIsRefused_data();
    void unwritableDestinationIsRefused();
    void failedWriteGivesTheSystemsReason_data();
    void failedWriteGivesTheSystemsReason();
    void copyOntoItself();
    void openInsideStaysInside_data();
    void openInsideStaysInside();
    void linkPlantedDuringCopies();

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

void TestLocalFile::unwritableDestinationIsRefused_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("otherOwner");
    QTest::newRow("read-only") << 0444 << false;
    QTest::newRow("only its owner may read") << 0400 << false;
    QTest::newRow("another user's") << 0644 << true;
    QTest::newRow("another user's, read-only") << 0444 << true;
}

// The folder may be written, the file in it may not: the copy is refused, as the user protected
// the file, and the file stays as it was.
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
    std::function<void()> restoreLimit = [] {};
    const auto restoreLimitAtEnd = qScopeGuard([&] { restoreLimit(); });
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
        struct rlimit old;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit lowered = old;
        lowered.rlim_cur = roomBytes;
        // Past the limit a write fails with EFBIG instead of ending the process.
        const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
        restoreLimit = [old, oldHandler] {
            ::setrlimit(RLIMIT_FSIZE, &old);
            ::signal(SIGXFSZ, oldHandler);
        };
        expected = qt_error_string(EFBIG);
    }
    const QByteArray existingBytes = readFile(m_destination);

    QString error;
    const bool copied = copyRegularFile(m_source, m_destination, &error);
    restoreLimit();
    restoreLimit = [] {};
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

    std::atomic<bool> stop{false};
    std::atomic<int> planted{0};
    const QByteArray target = QFile::encodeName(m_outside);
    const QByteArray name = QFile::encodeName(m_destination);
    QThread *planter = QThread::create([&] {
        while (!stop.load()) {
            if (::symlink(target.constData(), name.constData()) == 0)
                planted.fetch_add(1);
        }
    });
    planter->start();
    const auto finish = qScopeGuard([&] {
        stop.store(true);
        planter->wait();
        delete planter;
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

QTEST_GUILESS_MAIN(TestLocalFile)
#include "tst_localfile.moc"
