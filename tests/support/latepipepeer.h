/* latepipepeer.h - a named pipe whose far end comes only late, for tests of opens that must
   never wait.

   An open of a pipe that nobody else has open waits for a peer. The peer here opens the pipe
   (for reading and writing, which frees a waiting reader and a waiting writer alike) and closes
   it again only after a delay, so that an open that waits makes the test fail on its time
   instead of hanging. Destroying the peer before then ends it at once. */
#ifndef LATEPIPEPEER_H
#define LATEPIPEPEER_H

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class LatePipePeer
{
public:
    // Makes the pipe at path; isValid() tells whether that worked.
    LatePipePeer(const QString &path, std::chrono::milliseconds delay)
        : name(QFile::encodeName(path))
    {
        if (::mkfifo(name.constData(), 0600) != 0)
            return;
        valid = true;
        peer = std::thread([this, delay] {
            std::unique_lock<std::mutex> guard(lock);
            if (released.wait_for(guard, delay, [this] { return done; }))
                return;
            const int fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        });
    }
    ~LatePipePeer()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            done = true;
        }
        released.notify_all();
        if (peer.joinable())
            peer.join();
    }
    LatePipePeer(const LatePipePeer &) = delete;
    LatePipePeer &operator=(const LatePipePeer &) = delete;

    bool isValid() const { return valid; }

private:
    const QByteArray name;
    bool valid = false;
    std::mutex lock;
    std::condition_variable released;
    bool done = false;
    std::thread peer;
};

#endif
