#include "hvserialcoms.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutexLocker>
#include <QStandardPaths>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The lock file that QSerialPort takes for the same device, so that the programs built on it and
// these hold a port alone between them: "LCK.." and the device's path without "/dev/", each '/'
// as '_', in the first of these folders that can be read and either holds that lock already or
// takes new files. Empty when none does.
QString portLockFilePath(const QString &portName)
{
    QString fileName = portName.startsWith(QLatin1String("/dev/")) ? portName.mid(5) : portName;
    fileName.replace(QLatin1Char('/'), QLatin1Char('_'));
    fileName.prepend(QLatin1String("/LCK.."));
    const QString folders[] = {
        QStringLiteral("/var/lock"),
        QStringLiteral("/etc/locks"),
        QStringLiteral("/var/spool/locks"),
        QStringLiteral("/var/spool/uucp"),
        QStringLiteral("/tmp"),
        QStringLiteral("/var/tmp"),
        QStringLiteral("/var/lock/lockdev"),
        QStringLiteral("/run/lock"),
        QStandardPaths::writableLocation(QStandardPaths::TempLocation),
    };
    for (const QString &folder : folders) {
        const QString path = folder + fileName;
        const QFileInfo info(folder);
        if (info.isReadable() && (QFile::exists(path) || info.isWritable()))
            return path;
    }
    return QString();
}

// True when nothing or a regular file stands at the lock's name. The lock file of another opener
// is read with an open that would wait for ever on a pipe, and anyone may put one (or a link to
// one) in the lock folders.
bool mayTakeLock(const QString &lockPath)
{
    struct stat status;
    return ::lstat(QFile::encodeName(lockPath).constData(), &status) != 0 ? errno == ENOENT : S_ISREG(status.st_mode);
}

// Takes the lock file at lockPath, or gives up after this long. QLockFile reads another opener's
// lock by name with an open that waits for ever on a pipe, and anyone may swap one in there at
// any moment, after the check above.
constexpr int LockWaitMs = 5000;

// The lock file at lockPath, taken within LockWaitMs on a thread of its own; null when it is held
// or cannot be taken in time. An attempt given up on is left to itself, and lets go of the lock
// should it get it after all.
std::shared_ptr<QLockFile> takePortLock(const QString &lockPath)
{
    struct Attempt
    {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        bool taken = false;
        bool abandoned = false;
    };
    auto lock = std::make_shared<QLockFile>(lockPath);
    auto attempt = std::make_shared<Attempt>();
    try {
        std::thread([lock, attempt]() mutable {
            const bool taken = lock->tryLock();
            std::lock_guard<std::mutex> guard(attempt->mutex);
            if (attempt->abandoned && taken)
                lock->unlock();
            attempt->done = true;
            attempt->taken = taken;
            // Let go before the opener goes on, so that the port's close alone removes the lock.
            lock.reset();
            attempt->finished.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        return nullptr;
    }
    std::unique_lock<std::mutex> guard(attempt->mutex);
    if (!attempt->finished.wait_for(guard, std::chrono::milliseconds(LockWaitMs), [&] { return attempt->done; })) {
        attempt->abandoned = true;
        return nullptr;
    }
    return attempt->taken ? lock : nullptr;
}

} // namespace

hvSerialComs::hvSerialComs(QObject *parent, const QString &portName, int baudRate, Edition edition)
    : QObject(parent)
    , portName(portName)
    , baudRate(baudRate)
    , edition(edition)
{
}

hvSerialComs::~hvSerialComs() { closePort(); }

unsigned hvSerialComs::speedFor(int baudRate, Edition edition)
{
    switch (baudRate) {
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 115200: return B115200;
    case 230400: return edition == FlashwrightEdition ? B230400 : 0;
    case 460800: return edition == FlashwrightEdition ? B460800 : 0;
    default: return 0;
    }
}

bool hvSerialComs::openPort(const QString &name, int rate)
{
    if (portOpen)
        closePort();
    if (!name.isEmpty())
        portName = name;
    if (rate != 0)
        baudRate = rate;
    if (portName.isEmpty()) {
        lastError = NoPortName;
        return false;
    }
    // The rate is checked before the node is touched, so a refused rate opens nothing.
    const speed_t speed = speedFor(baudRate, edition);
    if (speed == 0) {
        lastError = InvalidBaudRate;
        return false;
    }

    // The lock file keeps out every program that takes it, the privileged ones too, which the
    // terminal's exclusive mode lets through; the lock of a process that is gone is taken over.
    const QString lockPath = portLockFilePath(portName);
    if (lockPath.isEmpty() || !mayTakeLock(lockPath)) {
        lastError = OpenFailed;
        return false;
    }
    std::shared_ptr<QLockFile> lock = takePortLock(lockPath);
    if (!lock) {
        lastError = OpenFailed;
        return false;
    }

    // O_NOCTTY: a module's port must never become this process's controlling terminal.
    // O_NONBLOCK: a device that stops taking bytes must not hold a write for ever.
    const int flags = O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    const int descriptor = ::open(portName.toLocal8Bit().constData(), flags);
    if (descriptor < 0) {
        lastError = OpenFailed;
        return false;
    }

    termios tio;
    if (tcgetattr(descriptor, &tio) != 0) {
        ::close(descriptor);
        lastError = ConfigureFailed;
        return false;
    }
    tio.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | INPCK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IXON | IXANY
                             | IXOFF | IMAXBEL);
    tio.c_iflag |= IGNPAR;
    tio.c_oflag &= ~tcflag_t(0xFFFF);
    tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | HUPCL | CRTSCTS);
    tio.c_cflag |= CS8 | CSTOPB | CREAD | CLOCAL;
    tio.c_lflag &= ~tcflag_t(ISIG | ICANON | ECHO | FLUSHO | PENDIN | IEXTEN);
    tio.c_lflag |= NOFLSH;
    // TIOCEXCL: no further open of the device while this one lasts, from programs that take no
    // lock file as well.
    if (cfsetospeed(&tio, speed) != 0 || cfsetispeed(&tio, speed) != 0 || tcsetattr(descriptor, TCSANOW, &tio) != 0
        || ioctl(descriptor, TIOCEXCL) != 0) {
        ::close(descriptor);
        lastError = ConfigureFailed;
        return false;
    }

    fd = descriptor;
    portLock = std::move(lock);
    lastError = Success;
    portOpen = true;
    return true;
}

bool hvSerialComs::closePort()
{
    if (!portOpen)
        return false;
    QMutexLocker writeLock(&writeMutex);
    QMutexLocker readLock(&readMutex);
    if (!portOpen)
        return false;
    portOpen = false;
    // The exclusive mode belongs to the device and would outlast this descriptor.
    ioctl(fd, TIOCNXCL);
    ::close(fd);
    portLock.reset();
    return true;
}

bool hvSerialComs::writeBytes(const void *data, unsigned length)
{
    if (!portOpen) {
        lastError = OpenFailed;
        return false;
    }
    if (length == 0) {
        lastError = Success;
        return true;
    }
    QMutexLocker lock(&writeMutex);
    if (!portOpen) {
        lastError = OpenFailed;
        return false;
    }
    // The driver takes what fits in its queue; the rest waits for room rather than being lost.
    // The write is retried after every short wait instead of trusting poll alone: a terminal
    // reports room only once its queue has drained below a low-water mark, which at low rates
    // on a large queue takes longer than the stall limit while bytes are still being taken.
    const char *bytes = static_cast<const char *>(data);
    unsigned done = 0;
    QElapsedTimer idle;
    idle.start();
    while (done < length) {
        const ssize_t n = ::write(fd, bytes + done, length - done);
        if (n > 0) {
            done += unsigned(n);
            idle.restart();
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            lastError = DeviceLost;
            return false;
        }
        if (idle.elapsed() >= WriteStallMs) {
            lastError = ShortWrite;
            return false;
        }
        pollfd p = {fd, POLLOUT, 0};
        if (poll(&p, 1, PollSliceMs) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
            lastError = DeviceLost;
            return false;
        }
    }
    lastError = Success;
    return true;
}

bool hvSerialComs::writeBytes(const QByteArray &data) { return writeBytes(data.constData(), unsigned(data.size())); }

// Waits up to waitMs for input and reads no more than is already waiting. The count comes
// from FIONREAD rather than from poll's readiness, which honours the line's minimum count:
// whatever VMIN a previous user left on the line, waiting bytes are seen and a read never
// blocks. Returns the bytes read, or -1 when the device hung up or failed.
int hvSerialComs::readWaiting(void *buffer, unsigned size, int waitMs)
{
    pollfd p = {fd, POLLIN | POLLPRI, 0};
    const int ready = poll(&p, 1, waitMs);
    if (ready < 0 && errno != EINTR)
        return -1;
    if (ready > 0 && (p.revents & (POLLERR | POLLNVAL)))
        return -1;
    int waiting = 0;
    if (ioctl(fd, FIONREAD, &waiting) != 0)
        return -1;
    // Bytes still queued when the far end hangs up are handed out before the loss is reported.
    if (waiting <= 0)
        return (ready > 0 && (p.revents & POLLHUP)) ? -1 : 0;
    const ssize_t n = ::read(fd, buffer, qMin<size_t>(size, size_t(waiting)));
    if (n > 0)
        return int(n);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return 0;
    return -1;
}

bool hvSerialComs::readBytes(void *buffer, unsigned size, unsigned *count) { return collect(buffer, size, count, 0); }

bool hvSerialComs::readBytes(QByteArray &data, unsigned size) { return readBytesTimeout(data, size, 0); }

bool hvSerialComs::readBytesTimeout(void *buffer, unsigned size, unsigned *count, qint64 timeoutMs)
{
    return collect(buffer, size, count, timeoutMs);
}

bool hvSerialComs::readBytesTimeout(QByteArray &data, unsigned size, qint64 timeoutMs)
{
    data.clear();
    QByteArray buffer(qsizetype(size), Qt::Uninitialized);
    unsigned count = 0;
    const bool ok = collect(buffer.data(), size, &count, timeoutMs);
    if (count > 0)
        data = buffer.left(qsizetype(count));
    return ok;
}

// One read of what is waiting when timeoutMs is 0; otherwise reads until size bytes are in or
// the time is up, sleeping in poll() between arrivals instead of spinning on read(). The
// slices are short, since a large VMIN on the line keeps poll from waking for fewer bytes.
bool hvSerialComs::collect(void *buffer, unsigned size, unsigned *count, qint64 timeoutMs)
{
    if (!portOpen) {
        lastError = OpenFailed;
        return false;
    }
    QMutexLocker lock(&readMutex);
    if (!portOpen) {
        lastError = OpenFailed;
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    unsigned got = 0;
    do {
        const int waitMs = int(qBound(qint64(0), timeoutMs - clock.elapsed(), qint64(PollSliceMs)));
        const int n = got < size ? readWaiting(static_cast<char *>(buffer) + got, size - got, waitMs) : 0;
        if (n < 0) {
            *count = got;
            lastError = DeviceLost;
            return false;
        }
        got += unsigned(n);
    } while (got < size && clock.elapsed() < timeoutMs);
    *count = got;
    lastError = Success;
    return true;
}
