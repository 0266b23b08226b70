/* stalledpeer.h - a pseudo-terminal whose far end never reads, for tests of a device that
   stops taking bytes.

   The program under test opens devicePath() with its real serial code; what it writes fills
   the terminal's queue and then stays there. The far end hangs up by itself after a deadline,
   so that a writer stuck on the line is set free and the test fails instead of hanging. */
#ifndef STALLEDPEER_H
#define STALLEDPEER_H

#include <QString>

#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

class StalledPeer
{
public:
    explicit StalledPeer(std::chrono::milliseconds deadline)
    {
        masterFd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (masterFd < 0 || grantpt(masterFd) != 0 || unlockpt(masterFd) != 0) {
            hangUp();
            return;
        }
        slavePath = QString::fromLocal8Bit(ptsname(masterFd));
        watchdog = std::thread([this, deadline] {
            std::unique_lock<std::mutex> guard(lock);
            if (!released.wait_for(guard, deadline, [this] { return masterFd < 0; }))
                closeMaster();
        });
    }
    ~StalledPeer()
    {
        hangUp();
        if (watchdog.joinable())
            watchdog.join();
    }

    bool isValid() const { return !slavePath.isEmpty(); }
    QString devicePath() const { return slavePath; }

    // Fills the line's queue from a descriptor of the test's own, so that the next write of
    // the program under test finds no room at all; false when the queue never filled.
    bool fill()
    {
        const int fd = ::open(slavePath.toLocal8Bit().constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        // Raw, as the program under test sets it: leaving output processing on would let the
        // program's own change of the settings make room again.
        termios tio;
        if (tcgetattr(fd, &tio) == 0) {
            cfmakeraw(&tio);
            tcsetattr(fd, TCSANOW, &tio);
        }
        // Large blocks first, then single bytes: a queue that refuses a block may still take
        // a short write. The terminal moves queued bytes on to this side's line buffer a
        // moment later, which makes room again without waking a writer, so filling ends only
        // once a round takes nothing and that buffer has stopped growing.
        const char block[1024] = {};
        bool full = false;
        int before = -1;
        for (int round = 0; round < MaxFillRounds && !full; ++round) {
            ssize_t taken = 0;
            for (size_t size : {sizeof block, size_t(1)}) {
                ssize_t n = 0;
                while ((n = ::write(fd, block, size)) > 0)
                    taken += n;
                if (!(n < 0 && errno == EAGAIN)) {
                    ::close(fd);
                    return false;
                }
            }
            int queued = 0;
            if (ioctl(masterFd, FIONREAD, &queued) != 0) {
                ::close(fd);
                return false;
            }
            full = taken == 0 && queued == before;
            before = queued;
            if (!full) {
                pollfd p = {fd, POLLOUT, 0};
                ::poll(&p, 1, RoomSettleMs);
            }
        }
        ::close(fd);
        return full;
    }

    void hangUp()
    {
        std::lock_guard<std::mutex> guard(lock);
        closeMaster();
        released.notify_all();
    }

private:
    static constexpr int MaxFillRounds = 100;
    static constexpr int RoomSettleMs = 200;

    void closeMaster()
    {
        if (masterFd >= 0)
            ::close(masterFd);
        masterFd = -1;
    }

    std::mutex lock;
    std::condition_variable released;
    int masterFd = -1;
    QString slavePath;
    std::thread watchdog;
};

#endif
