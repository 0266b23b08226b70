#include "replacementfile.h"

#include "localfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Random names tried for the new file before giving up; a clash is already rare.
constexpr int kTemporaryNameAttempts = 16;
// Where the file system keeps a file's access list, beyond its permission bits.
constexpr char kAccessListAttribute[] = "system.posix_acl_access";
// An access list holds a few entries of 8 bytes each; one larger than this is not one.
constexpr size_t kAccessListMaxBytes = 64 * 1024;

// The path by which the system reaches the file that fd holds, whatever has been renamed since;
// empty where /proc is not mounted (a bare chroot or container).
QByteArray heldPath(int fd)
{
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(fd);
    struct stat status;
    return ::stat(path.constData(), &status) == 0 ? path : QByteArray();
}

bool sameInode(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True when the file at name in dir is the one that status describes.
bool sameFile(int dir, const char *name, const struct stat &status)
{
    struct stat now;
    return ::fstatat(dir, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && sameInode(now, status);
}

// 0 when the process may write the file at name in dir, described by status; else the reason. A
// privileged process may write any file; it still leaves alone one that nobody may write, which
// its owner made read-only.
int writeRefusal(int dir, const char *name, const struct stat &status)
{
    if (::faccessat(dir, name, W_OK, AT_EACCESS) != 0)
        return errno;
    // The answer is of whatever stood at the name: it counts only for the file looked at.
    if (!sameFile(dir, name, status))
        return EAGAIN;
    if (::geteuid() == 0 && !(status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        return EACCES;
    return 0;
}

// The access list of the file at name in dir, which held holds and status describes; empty when
// it has none or its file system keeps none. It is read from the held file itself through /proc,
// or without /proc from the file opened by name once that is known to be the same one.
bool readAccessList(int dir, const char *name, int held, const struct stat &status, QByteArray *list, int *error)
{
    list->clear();
    const QByteArray path = heldPath(held);
    int fd = -1;
    if (path.isEmpty()) {
        // The list needs no read permission; a file the user may only write is opened for that,
        // which writeRefusal has just allowed, and left as it is.
        const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        fd = ::openat(dir, name, O_RDONLY | flags);
        if (fd < 0 && errno == EACCES)
            fd = ::openat(dir, name, O_WRONLY | flags);
        struct stat opened;
        if (fd < 0 || ::fstat(fd, &opened) != 0) {
            *error = errno;
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        if (!sameInode(opened, status)) {
            *error = EAGAIN;
            ::close(fd);
            return false;
        }
    }
    const auto closeFile = qScopeGuard([fd] {
        if (fd >= 0)
            ::close(fd);
    });
    const auto read = [&](void *value, size_t size) {
        return fd >= 0 ? ::fgetxattr(fd, kAccessListAttribute, value, size)
                       : ::getxattr(path.constData(), kAccessListAttribute, value, size);
    };
    const ssize_t size = read(nullptr, 0);
    if (size < 0) {
        if (errno == ENODATA || errno == ENOTSUP)
            return true;
        *error = errno;
        return false;
    }
    if (size_t(size) > kAccessListMaxBytes) {
        *error = E2BIG;
        return false;
    }
    list->resize(size);
    const ssize_t got = read(list->data(), size_t(size));
    if (got < 0) {
        *error = errno == ERANGE ? EAGAIN : errno;
        return false;
    }
    list->resize(got);
    return true;
}

} // namespace

ReplacementFile::ReplacementFile(const QString &destination, QObject *parent)
    : QIODevice(parent), m_destination(destination)
{
}

ReplacementFile::~ReplacementFile() { discard(); }

bool ReplacementFile::open(OpenMode mode)
{
    if (isOpen()) {
        setErrorString(QStringLiteral("The file %1 is already open.").arg(m_destination));
        return false;
    }
    if (!(mode & WriteOnly) || mode & (ReadOnly | Append)) {
        setErrorString(QStringLiteral("A replacement file is only written, from its start."));
        return false;
    }
    QString nulReason;
    if (holdsNul(m_destination, &nulReason)) {
        setErrorString(nulReason);
        return false;
    }
    m_failed = false;
    const QFileInfo info(m_destination);
    const QByteArray folderName = QFile::encodeName(info.path());
    m_leaf = QFile::encodeName(info.fileName());
    const QByteArray &leaf = m_leaf;
    // A name that ends in a separator names a folder.
    if (leaf.isEmpty())
        return fail(EISDIR);
    // The folder is held from here on: the new file is named, renamed and removed relative to it,
    // so that a folder moved or swapped for a link meanwhile takes nothing elsewhere, and a long
    // folder path need not fit again with the new file's name added.
    m_dir = ::open(folderName.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_dir < 0)
        return fail(errno);
    const int dir = m_dir;
    auto undo = qScopeGuard([this] { discard(); });

    // A file at the name is replaced only where the user may write it, and who may use it carries
    // over; anything else there (a link, a pipe) is a name only. What stands there is held while
    // it is looked at, so that all of this comes from one file whatever is renamed meanwhile.
    const int held = ::openat(dir, leaf.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (held < 0 && errno != ENOENT)
        return fail(errno);
    const auto release = qScopeGuard([held] {
        if (held >= 0)
            ::close(held);
    });
    struct stat existing = {};
    if (held >= 0 && ::fstat(held, &existing) != 0)
        return fail(errno);
    // A folder is never replaced by a file; its rename would fail only after all the writing.
    if (held >= 0 && S_ISDIR(existing.st_mode))
        return fail(EISDIR);
    const bool replacesFile = held >= 0 && S_ISREG(existing.st_mode);
    int error = replacesFile ? writeRefusal(dir, leaf.constData(), existing) : 0;
    if (error == EACCES || error == EPERM) {
        setErrorString(QStringLiteral("Existing file %1 is not writable").arg(m_destination));
        return false;
    }
    if (error != 0)
        return fail(error);
    QByteArray accessList;
    if (replacesFile && !readAccessList(dir, leaf.constData(), held, existing, &accessList, &error))
        return fail(error);

    for (int attempt = 0; attempt < kTemporaryNameAttempts && m_fd < 0; ++attempt) {
        const QByteArray name = ".partial-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        // O_EXCL: a name someone else made meanwhile, a link included, is never opened. A file
        // that replaces another starts private until it has that one's permissions.
        m_fd = ::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                        replacesFile ? S_IRUSR | S_IWUSR : 0666);
        if (m_fd >= 0)
            m_temporary = name;
        else if (errno != EEXIST)
            return fail(errno);
    }
    if (m_fd < 0) {
        setErrorString(QStringLiteral("No unused name for a temporary file in %1.").arg(info.path()));
        return false;
    }
    // Whose the file is carries over as far as the system lets this process give it away: a
    // privileged one gives it to its user and group, anyone else to its group where they belong
    // to it. A file that another user or group may write stays theirs to write.
    if (replacesFile && ::fchown(m_fd, existing.st_uid, existing.st_gid) != 0
        && (errno != EPERM || (::fchown(m_fd, uid_t(-1), existing.st_gid) != 0 && errno != EPERM)))
        return fail(errno);
    // The permission bits next: an access list set after them brings its own group bits. A file
    // that had no list gets none, not the one a folder's default list gave the new file.
    if (replacesFile
        && ((accessList.isEmpty() && ::fremovexattr(m_fd, kAccessListAttribute) != 0 && errno != ENODATA
             && errno != ENOTSUP)
            || ::fchmod(m_fd, existing.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) != 0
            || (!accessList.isEmpty()
                && ::fsetxattr(m_fd, kAccessListAttribute, accessList.constData(), size_t(accessList.size()), 0) != 0)))
        return fail(errno);
    undo.dismiss();
    return QIODevice::open(mode | Unbuffered);
}

bool ReplacementFile::commit()
{
    if (m_fd < 0) {
        if (!m_failed)
            setErrorString(QStringLiteral("The file %1 is not open.").arg(m_destination));
        return false;
    }
    if (m_failed) {
        discard();
        return false;
    }
    // The bytes reach the disk before the name does, so a crash leaves the old file or the new.
    if (::fsync(m_fd) != 0) {
        fail(errno);
        discard();
        return false;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        fail(errno);
        discard();
        return false;
    }
    // A rename replaces whatever stands at the name, a link included, and never follows it.
    if (::renameat(m_dir, m_temporary.constData(), m_dir, m_leaf.constData()) != 0) {
        fail(errno);
        discard();
        return false;
    }
    m_temporary.clear();
    discard();
    return true;
}

void ReplacementFile::cancelWriting() { discard(); }

void ReplacementFile::close() { discard(); }

qint64 ReplacementFile::readData(char *, qint64) { return -1; }

qint64 ReplacementFile::writeData(const char *data, qint64 size)
{
    if (m_failed || m_fd < 0)
        return -1;
    QString error;
    if (!writeWhole(m_fd, data, size, &error)) {
        m_failed = true;
        setErrorString(error);
        return -1;
    }
    return size;
}

bool ReplacementFile::fail(int error)
{
    m_failed = true;
    setErrorString(qt_error_string(error));
    return false;
}

void ReplacementFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlinkat(m_dir, m_temporary.constData(), 0);
        m_temporary.clear();
    }
    if (m_dir >= 0) {
        ::close(m_dir);
        m_dir = -1;
    }
    if (isOpen())
        QIODevice::close();
}
