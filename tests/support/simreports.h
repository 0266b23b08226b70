/* simreports.h - reports that the simulated module sends on its own, each at its own period
   (key reports, ADC values, fan and temperature reports).

   A report stream is a generator and a period: every period the generator is called on the
   module's thread with the count of earlier calls and returns the frames to send then (none is
   allowed). The first call comes one period after start(). Streams run until stopped or the
   module stops; they are not affected by setSilent(). Once stop() or stopAll() returns, the
   generators stopped are not running and are never called again, so they may refer to a test's
   locals. Thread-safe; a generator may itself start or stop streams. */
#ifndef SIMREPORTS_H
#define SIMREPORTS_H

#include <QByteArray>
#include <QList>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>

class SimReports
{
public:
    using Clock = std::chrono::steady_clock;
    using Generator = std::function<QList<QByteArray>(int tick)>;

    // wake lets the module's thread know that the schedule changed.
    explicit SimReports(std::function<void()> wake);

    // Starts a stream; the id it returns stops it.
    int start(int periodMs, Generator generator);
    void stop(int id);
    void stopAll();

    // Module side: the frames due at `now`, in order; *next is the time the next one is due
    // (unchanged when no stream runs).
    QList<QByteArray> takeDue(Clock::time_point now, Clock::time_point *next);

private:
    struct Stream
    {
        std::chrono::milliseconds period;
        Generator generator;
        Clock::time_point due;
        int tick = 0;
    };

    std::function<void()> wake;
    std::mutex lock;
    // Held while generators run, so that stopping waits for a call under way.
    std::recursive_mutex running;
    std::map<int, Stream> streams;
    int nextId = 1;
};

#endif
