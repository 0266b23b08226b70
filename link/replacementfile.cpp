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

// True when the process may write the regular file name in dir, described by status. A
// privileged process may write any file; it is held to the file's bits like anyone else, so that
// a file the user protected is not replaced because the program runs as root.
bool mayWrite(int dir, const char *name, const struct stat &status)
{
    if (::faccessat(dir, name, W_OK, AT_EACCESS) != 0)
        return false;
    const uid_t user = ::geteuid();
    if (user != 0)
        return true;
    if (status.st_uid == user)
        return status.st_mode & S_IWUSR;
    bool inGroup = status.st_gid == ::getegid();
    const int count = ::getgroups(0, nullptr);
    if (!inGroup && count > 0) {
        QList<gid_t> groups(count);
        const int got = ::getgroups(count, groups.data());
        inGroup = got > 0 && groups.first(got).contains(status.st_gid);
    }
    return status.st_mode & (inGroup ? S_IWGRP : S_IWOTH);
}

// The access list of the file at path, empty when it has none or its file system keeps none.
bool readAccessList(const QByteArray &path, QByteArray *list, int *error)
{
    list->clear();
    const ssize_t size = ::lgetxattr(path.constData(), kAccessListAttribute, nullptr, 0);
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
    const ssize_t got = ::lgetxattr(path.constData(), kAccessListAttribute, list->data(), size_t(size));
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
    const QByteArray destinationName = QFile::encodeName(m_destination);
    const QByteArray folderName = QFile::encodeName(info.path());
    m_leaf = QFile::encodeName(info.fileName());
    const QByteArray &leaf = m_leaf;
    // The folder is held from here on: the new file is named, renamed and removed relative to it,
    // so that a folder moved or swapped for a link meanwhile takes nothing elsewhere, and a long
    // folder path need not fit again with the new file's name added.
    m_dir = ::open(folderName.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_dir < 0)
        return fail(errno);
    const int dir = m_dir;
    auto undo = qScopeGuard([this] { discard(); });

    // A file at the name is replaced only where the user may write it, and who may use it carries
    // over; anything else there (a link, a pipe) is a name only.
    struct stat existing = {};
    const bool somethingThere = ::fstatat(dir, leaf.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    // A folder is never replaced by a file; its rename would fail only after all the writing.
    if (somethingThere && S_ISDIR(existing.st_mode))
        return fail(EISDIR);
    const bool replacesFile = somethingThere && S_ISREG(existing.st_mode);
    if (replacesFile && !mayWrite(dir, leaf.constData(), existing)) {
        setErrorString(QStringLiteral("Existing file %1 is not writable").arg(m_destination));
        return false;
    }
    QByteArray accessList;
    int error = 0;
    if (replacesFile && !readAccessList(destinationName, &accessList, &error))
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
