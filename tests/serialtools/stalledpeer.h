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
        const char block[1024] = {};
        ssize_t n = 0;
        do
            n = ::write(fd, block, sizeof block);
        while (n > 0);
        const bool full = n < 0 && errno == EAGAIN;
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
