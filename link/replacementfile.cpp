#include "replacementfile.h"

#include "localfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Random names tried for the new file before giving up; a clash is already rare.
constexpr int kTemporaryNameAttempts = 16;
// Links followed from the destination's name before it counts as a loop, as the system counts
// them in a path.
constexpr int kMaxLinksFollowed = 40;
// Writes smaller than this are gathered into one.
constexpr qint64 kBufferBytes = 256 * 1024;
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

// A name for the new file that nothing else in its folder is likely to have.
QByteArray temporaryName() { return ".partial-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16); }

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

// Holds what stands at leaf in the folder *dir (held, -1 when nothing does, status describing it)
// and gives 0, or the system's reason. With followLinks a link there is followed, a relative
// target taken from the link's folder, until something other than a link stands at the name;
// *dir and *leaf are then that thing's folder and name.
int holdDestination(int *dir, QByteArray *leaf, bool followLinks, int *held, struct stat *status)
{
    for (int followed = 0;; ++followed) {
        *held = ::openat(*dir, leaf->constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (*held < 0)
            return errno == ENOENT ? 0 : errno;
        if (::fstat(*held, status) != 0)
            return errno;
        if (!followLinks || !S_ISLNK(status->st_mode))
            return 0;
        if (followed == kMaxLinksFollowed)
            return ELOOP;
        // In a folder where anyone may make a name but only its owner remove it (as /tmp), a link
        // that neither the folder's owner nor this user made may have been put there by anyone to
        // lead a save elsewhere: it is not followed, as the system refuses to follow it for an open.
        struct stat shared;
        if (::fstat(*dir, &shared) != 0)
            return errno;
        if ((shared.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH) && status->st_uid != shared.st_uid
            && status->st_uid != ::geteuid())
            return EACCES;
        char target[PATH_MAX];
        const ssize_t length = ::readlinkat(*held, "", target, sizeof target);
        const int readError = errno;
        ::close(*held);
        *held = -1;
        if (length < 0)
            return readError;
        if (size_t(length) == sizeof target)
            return ENAMETOOLONG;
        const QByteArray path(target, length);
        const qsizetype cut = path.lastIndexOf('/');
        *leaf = path.mid(cut + 1);
        // A target that ends in a separator names a folder.
        if (leaf->isEmpty())
            return EISDIR;
        if (cut < 0)
            continue;
        const QByteArray folder = cut == 0 ? QByteArray("/") : path.left(cut);
        const int next = ::openat(*dir, folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (next < 0)
            return errno;
        ::close(*dir);
        *dir = next;
    }
}

} // namespace

ReplacementFile::ReplacementFile(const QString &destination, LinkAtName link, QObject *parent)
    : QIODevice(parent), m_destination(destination), m_link(link)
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
    // A name that ends in a separator names a folder.
    if (m_leaf.isEmpty())
        return fail(EISDIR);
    // The folder is held from here on: the new file is named, renamed and removed relative to it,
    // so that a folder moved or swapped for a link meanwhile takes nothing elsewhere, and a long
    // folder path need not fit again with the new file's name added.
    m_dir = ::open(folderName.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_dir < 0)
        return fail(errno);
    auto undo = qScopeGuard([this] { discard(); });

    // A file at the name is replaced only where the user may write it, and who may use it carries
    // over; anything else there (a pipe, a link not followed) is a name only. What stands there is
    // held while it is looked at, so that all of this comes from one file whatever is renamed
    // meanwhile.
    int held = -1;
    struct stat existing = {};
    int error = holdDestination(&m_dir, &m_leaf, m_link == FollowLink, &held, &existing);
    const auto release = qScopeGuard([held] {
        if (held >= 0)
            ::close(held);
    });
    if (error != 0)
        return fail(error);
    const int dir = m_dir;
    const QByteArray &leaf = m_leaf;
    // A folder is never replaced by a file; its rename would fail only after all the writing.
    if (held >= 0 && S_ISDIR(existing.st_mode))
        return fail(EISDIR);
    const bool replacesFile = held >= 0 && S_ISREG(existing.st_mode);
    error = replacesFile ? writeRefusal(dir, leaf.constData(), existing) : 0;
    if (error == EACCES || error == EPERM) {
        setErrorString(QStringLiteral("Existing file %1 is not writable").arg(m_destination));
        return false;
    }
    if (error != 0)
        return fail(error);
    QByteArray accessList;
    if (replacesFile && !readAccessList(dir, leaf.constData(), held, existing, &accessList, &error))
        return fail(error);

    // A file that replaces another starts private until it has that one's permissions.
    const mode_t newMode = replacesFile ? S_IRUSR | S_IWUSR : 0666;
    // An unnamed file, named at commit through /proc; without /proc it could never be named.
    m_fd = ::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, newMode);
    if (m_fd >= 0 && heldPath(m_fd).isEmpty()) {
        ::close(m_fd);
        m_fd = -1;
    }
    for (int attempt = 0; attempt < kTemporaryNameAttempts && m_fd < 0; ++attempt) {
        const QByteArray name = temporaryName();
        // O_EXCL: a name someone else made meanwhile, a link included, is never opened.
        m_fd = ::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, newMode);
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
    m_buffer.resize(kBufferBytes);
    m_buffered = 0;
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
    bool written = !m_failed && flushBuffer();
    // The bytes reach the disk before the name does, so a crash leaves the old file or the new.
    if (written && m_syncOnCommit && ::fsync(m_fd) != 0)
        written = fail(errno);
    if (!written || !nameNewFile()) {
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
    if (m_buffered + size > kBufferBytes) {
        if (!flushBuffer())
            return -1;
        if (size >= kBufferBytes)
            return writeOut(data, size) ? size : -1;
    }
    memcpy(m_buffer.data() + m_buffered, data, size_t(size));
    m_buffered += size;
    return size;
}

bool ReplacementFile::fail(int error)
{
    m_failed = true;
    setErrorString(qt_error_string(error));
    return false;
}

bool ReplacementFile::writeOut(const char *data, qint64 size)
{
    QString error;
    if (writeWhole(m_fd, data, size, &error))
        return true;
    m_failed = true;
    setErrorString(error);
    return false;
}

bool ReplacementFile::flushBuffer()
{
    const qint64 size = m_buffered;
    m_buffered = 0;
    return writeOut(m_buffer.constData(), size);
}

// Gives the new file a name in its folder, where it has none yet, for the rename to take.
bool ReplacementFile::nameNewFile()
{
    if (!m_temporary.isEmpty())
        return true;
    const QByteArray path = heldPath(m_fd);
    if (path.isEmpty())
        return fail(ENOENT);
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const QByteArray name = temporaryName();
        if (::linkat(AT_FDCWD, path.constData(), m_dir, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            m_temporary = name;
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    setErrorString(QStringLiteral("No unused name for a temporary file in the folder of %1.").arg(m_destination));
    m_failed = true;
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
    m_buffer = QByteArray();
    m_buffered = 0;
    if (isOpen())
        QIODevice::close();
}

bool copyRegularFile(const QString &source, const QString &destination, QString *error)
{
    QFile in;
    if (!openRegularFile(&in, source, error))
        return false;
    // Nothing goes through a link in the folders copied into.
    ReplacementFile out(destination, ReplacementFile::ReplaceLink);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    for (;;) {
        // Blocks of the buffer's size go straight to the new file.
        const QByteArray block = in.read(kBufferBytes);
        if (block.isEmpty()) {
            if (in.error() == QFileDevice::NoError)
                break;
            *error = in.errorString();
            return false;
        }
        if (out.write(block) != block.size()) {
            *error = out.errorString();
            return false;
        }
    }
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}
