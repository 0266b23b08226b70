#include "localfile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Block size of comparisons.
constexpr qint64 kBlockBytes = 64 * 1024;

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

} // namespace

bool holdsNul(const QString &path, QString *error)
{
    if (!path.contains(QChar(0)))
        return false;
    *error = QStringLiteral("The name holds a NUL character.");
    return true;
}

QString nonRegularFileReason(const QString &path)
{
    QString nulReason;
    if (holdsNul(path, &nulReason))
        return nulReason;
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    return kindReason(status.st_mode);
}

bool openRegularFile(QFile *file, const QString &path, QString *error, QIODevice::OpenMode extraMode)
{
    file->close();
    if (holdsNul(path, error))
        return false;
    const int fd = openRegularDescriptor(AT_FDCWD, QFile::encodeName(path).constData(), O_RDONLY, error);
    return fd >= 0 && adoptDescriptor(file, fd, QIODevice::ReadOnly | extraMode, error);
}

bool openRegularFileForWriting(QFile *file, const QString &path, QString *error, QIODevice::OpenMode mode)
{
    file->close();
    if (holdsNul(path, error))
        return false;
    return openForWritingAt(file, AT_FDCWD, QFile::encodeName(path).constData(), error, mode);
}

bool openRegularFileInside(QFile *file, const QString &folder, const QString &relative, QString *error,
                           QIODevice::OpenMode mode)
{
    file->close();
    QByteArray leaf;
    const int dir = openFolderInside(folder, relative, &leaf, error);
    if (dir < 0)
        return false;
    const bool opened = openRegularFileAt(file, dir, leaf, error, mode);
    ::close(dir);
    return opened;
}

bool openRegularFileAt(QFile *file, int folder, const QByteArray &name, QString *error, QIODevice::OpenMode mode)
{
    file->close();
    if (holdsNul(QFile::decodeName(name), error))
        return false;
    if (mode & QIODevice::WriteOnly)
        return openForWritingAt(file, folder, name.constData(), error, mode & ~QIODevice::ReadWrite);
    const int fd = openRegularDescriptor(folder, name.constData(), O_RDONLY | O_NOFOLLOW, error);
    return fd >= 0 && adoptDescriptor(file, fd, QIODevice::ReadOnly | (mode & ~QIODevice::ReadWrite), error);
}

bool writeWhole(int fd, const char *data, qint64 size, QString *error)
{
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size_t(size));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A regular file that takes no byte and names no error has no room left.
            *error = qt_error_string(put < 0 ? errno : ENOSPC);
            return false;
        }
        data += put;
        size -= put;
    }
    return true;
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

int openFolderInside(const QString &folder, const QString &relative, QByteArray *leaf, QString *error)
{
    if (holdsNul(folder, error) || holdsNul(relative, error))
        return -1;
    return openFolderHolding(folder, relative, leaf, error);
}
