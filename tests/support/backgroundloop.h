/* backgroundloop.h - a step run again and again on a thread of its own, for tests of calls that
   another process may disturb at any moment (a name swapped for a link, folders exchanged).

   The loop starts when the object is made and ends, the thread joined, when it is destroyed. */
#ifndef BACKGROUNDLOOP_H
#define BACKGROUNDLOOP_H

#include <atomic>
#include <functional>
#include <thread>

class BackgroundLoop
{
public:
    explicit BackgroundLoop(std::function<void()> step)
        : loop([this, step] {
            while (!stopped.load())
                step();
        })
    {
    }
    ~BackgroundLoop()
    {
        stopped.store(true);
        loop.join();
    }
    BackgroundLoop(const BackgroundLoop &) = delete;
    BackgroundLoop &operator=(const BackgroundLoop &) = delete;

private:
    std::atomic<bool> stopped{false};
    std::thread loop;
};

#endif
