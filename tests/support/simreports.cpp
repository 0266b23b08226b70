/*
 * Runs periodic report streams. start() and stop() edit the stream map under `lock`; takeDue()
 * picks the due generators under that lock and calls them after releasing it, while holding
 * `running`. Because stop() and stopAll() take `running` after erasing, they return only when no
 * generator call is under way.
 */
#include "simreports.h"

SimReports::SimReports(std::function<void()> wakeModule)
    : wake(std::move(wakeModule))
{
}

int SimReports::start(int periodMs, Generator generator)
{
    int id;
    {
        std::lock_guard<std::mutex> guard(lock);
        id = nextId++;
        // A period below 1 ms becomes 1 ms.
        const std::chrono::milliseconds period(qMax(1, periodMs));
        streams[id] = Stream{period, std::move(generator), Clock::now() + period, 0};
    }
    wake();
    return id;
}

void SimReports::stop(int id)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        streams.erase(id);
    }
    std::lock_guard<std::recursive_mutex> wait(running);
}

void SimReports::stopAll()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        streams.clear();
    }
    std::lock_guard<std::recursive_mutex> wait(running);
}

QList<QByteArray> SimReports::takeDue(Clock::time_point now, Clock::time_point *next)
{
    std::lock_guard<std::recursive_mutex> busy(running);
    QList<std::pair<Generator, int>> calls;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (auto &entry : streams) {
            Stream &s = entry.second;
            if (s.due <= now) {
                calls.append({s.generator, s.tick++});
                // Keep to the period's grid, but skip the ticks a stalled thread missed.
                s.due += s.period;
                // With period 200, due 1000 and now 1650, 1200 is still past, so the next call is
                // at 1850.
                if (s.due <= now)
                    s.due = now + s.period;
            }
            if (s.due < *next)
                *next = s.due;
        }
    }
    // Called without the lock, so that a generator may start or stop streams.
    QList<QByteArray> frames;
    for (const auto &[generator, tick] : calls)
        frames.append(generator(tick));
    return frames;
}
