#include "localfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Block size of comparisons and copies.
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
    // Without O_NONBLOCK the open of a pipe that nobody writes to, or of some devices, waits.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = qt_error_string(errno);
        return false;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        *error = qt_error_string(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        *error = kindReason(status.st_mode);
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1
        || !file->open(fd, QIODevice::ReadOnly | extraMode, QFileDevice::AutoCloseHandle)) {
        *error = qt_error_string(errno);
        ::close(fd);
        return false;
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

bool copyRegularFile(const QString &source, const QString &destination, QString *error)
{
    QFile in;
    if (!openRegularFile(&in, source, error))
        return false;
    // QSaveFile resolves a link at its name and replaces the link's target instead.
    if (QFileInfo(destination).isSymLink()) {
        QFile link(destination);
        if (!link.remove()) {
            *error = link.errorString();
            return false;
        }
    }
    QSaveFile out(destination);
    // Unbuffered, so that a short write (a full disk) is seen at once.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = out.errorString();
        return false;
    }
    for (;;) {
        const QByteArray block = in.read(kBlockBytes);
        if (block.isEmpty()) {
            if (in.error() == QFileDevice::NoError)
                break;
            *error = in.errorString();
            out.cancelWriting();
            return false;
        }
        if (out.write(block) != block.size()) {
            *error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}
