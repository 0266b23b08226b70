#include "localfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Block size of comparisons and copies.
constexpr qint64 kBlockBytes = 64 * 1024;
// Random names tried for a copy's temporary file before giving up; a clash is already rare.
constexpr int kTemporaryNameAttempts = 16;

QString kindReason(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    const char *kind = S_ISDIR(mode) ? "a folder"
                       : S_ISFIFO(mode) ? "a pipe (FIFO)"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "a special file";
    return QStringLiteral("It is %1, not a regular file.").arg(QLatin1String(kind));
}

// Opens name, relative to the folder dir (or to the working folder for AT_FDCWD), with flags and
// keeps the descriptor only for a regular file. The open never waits: without O_NONBLOCK the open
// of a pipe that nobody writes to, or of some devices, does.
int openRegularDescriptor(int dir, const char *name, int flags, QString *error)
{
    const int fd = ::openat(dir, name, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = qt_error_string(errno);
        return -1;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        *error = qt_error_string(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        *error = kindReason(status.st_mode);
        ::close(fd);
        return -1;
    }
    const int fileFlags = ::fcntl(fd, F_GETFL);
    if (fileFlags == -1 || ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK) == -1) {
        *error = qt_error_string(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Hands fd to file, which closes it from then on; on failure fd is closed here.
bool adoptDescriptor(QFile *file, int fd, QIODevice::OpenMode mode, QString *error)
{
    if (file->open(fd, mode, QFileDevice::AutoCloseHandle))
        return true;
    *error = file->errorString();
    ::close(fd);
    return false;
}

// Opens name in the folder dir read-write, creating it when nothing is there; a link at the name
// is refused, never followed. mode may add Truncate or Append.
bool openForWritingAt(QFile *file, int dir, const char *name, QString *error, QIODevice::OpenMode mode)
{
    const int append = mode & QIODevice::Append ? O_APPEND : 0;
    const int fd = openRegularDescriptor(dir, name, O_RDWR | O_CREAT | O_NOFOLLOW | append, error);
    if (fd < 0)
        return false;
    // Only now that the name is known to be a regular file may its bytes go.
    if (mode & QIODevice::Truncate && ::ftruncate(fd, 0) != 0) {
        *error = qt_error_string(errno);
        ::close(fd);
        return false;
    }
    return adoptDescriptor(file, fd, QIODevice::ReadWrite | (mode & ~QIODevice::Truncate), error);
}

// Opens the folder that holds the last part of relative, going down from folder one part at a
// time without following a link; the last part goes to leaf. folder itself is opened as any path
// is, links and all.
int openFolderHolding(const QString &folder, const QString &relative, QByteArray *leaf, QString *error)
{
    int dir = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        *error = qt_error_string(errno);
        return -1;
    }
    const QList<QByteArray> parts = QFile::encodeName(relative).split('/');
    for (const QByteArray &part : parts) {
        if (part == "..") {
            *error = QStringLiteral("The path %1 leads out of %2.").arg(relative, folder);
            ::close(dir);
            return -1;
        }
    }
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i].isEmpty())
            continue;
        // A link is no folder here: O_DIRECTORY with O_NOFOLLOW refuses it.
        const int next = ::openat(dir, parts[i].constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            *error = qt_error_string(errno);
        ::close(dir);
        if (next < 0)
            return -1;
        dir = next;
    }
    *leaf = parts.last();
    return dir;
}

// True when the process may write the regular file at path, described by status. A privileged
// process may write any file; it is held to the file's bits like anyone else, so that a file the
// user protected is not replaced because the program runs as root.
bool mayWrite(const QByteArray &path, const struct stat &status)
{
    if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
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

// Creates a new, empty file under an unused name in the folder of destination, open for writing.
// It gets permissions when given, else those any new file gets.
int createTemporaryBeside(const QString &destination, const mode_t *permissions, QString *temporary, QString *error)
{
    const QString folder = QFileInfo(destination).path();
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        *temporary = folder + QStringLiteral("/.partial-")
                     + QString::number(QRandomGenerator::global()->generate64(), 16);
        const QByteArray name = QFile::encodeName(*temporary);
        // O_EXCL: a name someone else made meanwhile, a link included, is never opened. A copy of
        // a private file starts private.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                              permissions ? S_IRUSR | S_IWUSR : 0666);
        if (fd >= 0) {
            if (!permissions || ::fchmod(fd, *permissions) == 0)
                return fd;
            *error = qt_error_string(errno);
            ::close(fd);
            ::unlink(name.constData());
            return -1;
        }
        if (errno != EEXIST) {
            *error = qt_error_string(errno);
            return -1;
        }
    }
    *error = QStringLiteral("No unused name for a temporary file in %1.").arg(folder);
    return -1;
}

// Writes all of bytes to fd; a short write is continued, so that a full disk shows as the
// system's own error.
bool writeAll(int fd, const QByteArray &bytes, QString *error)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t put = ::write(fd, data, size_t(left));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A regular file that takes no byte and names no error has no room left.
            *error = qt_error_string(put < 0 ? errno : ENOSPC);
            return false;
        }
        data += put;
        left -= put;
    }
    return true;
}

} // namespace

QString nonRegularFileReason(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    return kindReason(status.st_mode);
}

bool openRegularFile(QFile *file, const QString &path, QString *error, QIODevice::OpenMode extraMode)
{
    file->close();
    const int fd = openRegularDescriptor(AT_FDCWD, QFile::encodeName(path).constData(), O_RDONLY, error);
    return fd >= 0 && adoptDescriptor(file, fd, QIODevice::ReadOnly | extraMode, error);
}

bool openRegularFileForWriting(QFile *file, const QString &path, QString *error, QIODevice::OpenMode mode)
{
    file->close();
    return openForWritingAt(file, AT_FDCWD, QFile::encodeName(path).constData(), error, mode);
}

bool openRegularFileInside(QFile *file, const QString &folder, const QString &relative, QString *error,
                           QIODevice::OpenMode mode)
{
    file->close();
    QByteArray leaf;
    const int dir = openFolderHolding(folder, relative, &leaf, error);
    if (dir < 0)
        return false;
    bool opened = false;
    if (mode & QIODevice::WriteOnly) {
        opened = openForWritingAt(file, dir, leaf.constData(), error, mode & ~QIODevice::ReadWrite);
    } else {
        const int fd = openRegularDescriptor(dir, leaf.constData(), O_RDONLY | O_NOFOLLOW, error);
        opened = fd >= 0 && adoptDescriptor(file, fd, QIODevice::ReadOnly | (mode & ~QIODevice::ReadWrite), error);
    }
    ::close(dir);
    return opened;
}

bool sameFileContents(const QString &first, const QString &second)
{
    QFile a, b;
    QString error;
    if (!openRegularFile(&a, first, &error) || !openRegularFile(&b, second, &error) || a.size() != b.size())
        return false;
    while (!a.atEnd()) {
        const QByteArray block = a.read(kBlockBytes);
        if (block.isEmpty() || block != b.read(block.size()))
            return false;
    }
    return true;
}

bool copyRegularFile(const QString &source, const QString &destination, QString *error)
{
    QFile in;
    if (!openRegularFile(&in, source, error))
        return false;
    // A file at the name is replaced only where the user may write it, and its permissions carry
    // over; anything else there (a link, a pipe) is a name only.
    const QByteArray destinationName = QFile::encodeName(destination);
    struct stat existing = {};
    const bool replacesFile = ::lstat(destinationName.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    if (replacesFile && !mayWrite(destinationName, existing)) {
        *error = QStringLiteral("Existing file %1 is not writable").arg(destination);
        return false;
    }
    const mode_t permissions = replacesFile ? existing.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO) : 0;
    QString temporary;
    const int out = createTemporaryBeside(destination, replacesFile ? &permissions : nullptr, &temporary, error);
    if (out < 0)
        return false;
    const QByteArray temporaryName = QFile::encodeName(temporary);
    bool closed = false;
    const auto discard = [&] {
        if (!closed)
            ::close(out);
        ::unlink(temporaryName.constData());
        return false;
    };
    for (;;) {
        const QByteArray block = in.read(kBlockBytes);
        if (block.isEmpty()) {
            if (in.error() == QFileDevice::NoError)
                break;
            *error = in.errorString();
            return discard();
        }
        if (!writeAll(out, block, error))
            return discard();
    }
    // The bytes reach the disk before the name does, so a crash leaves the old file or the new.
    if (::fsync(out) != 0) {
        *error = qt_error_string(errno);
        return discard();
    }
    closed = true;
    if (::close(out) != 0) {
        *error = qt_error_string(errno);
        return discard();
    }
    // A rename replaces whatever stands at the name, a link included, and never follows it.
    if (::rename(temporaryName.constData(), destinationName.constData()) != 0) {
        *error = qt_error_string(errno);
        return discard();
    }
    return true;
}

int openFolderInside(const QString &folder, const QString &relative, QByteArray *leaf, QString *error)
{
    return openFolderHolding(folder, relative, leaf, error);
}
