/* simflood.h - a steady stream of packets the host never asked for, sent by the simulated
   module at a given byte rate (a module flooding the line with reports).

   Frames come from a function of their index, so that a test can tell each one apart and
   check their order. The stream runs as one of the module's report streams: a blocked line
   holds it back and the frames it owes then are sent at the next chance, up to a short
   backlog, so the rate is never exceeded. A finite flood ends after `count` frames; the
   destructor stops it. */
#ifndef SIMFLOOD_H
#define SIMFLOOD_H

#include <QByteArray>
#include <QList>

#include <atomic>
#include <chrono>
#include <functional>

class SimReports;

class SimFlood
{
public:
    using FrameAt = std::function<QByteArray(qint64 index)>;

    // count < 0 floods until stopped.
    SimFlood(SimReports &reports, FrameAt frameAt, qint64 bytesPerSecond, qint64 count = -1);
    ~SimFlood();

    void stop();
    qint64 framesSent() const { return sent; }
    qint64 bytesSent() const { return bytes; }
    bool finished() const { return count >= 0 && sent >= count; }

private:
    QList<QByteArray> due();

    SimReports &reports;
    FrameAt frameAt;
    qint64 rate;
    qint64 count;
    int stream = 0;
    std::chrono::steady_clock::time_point start;
    // Bytes of the rate's budget used up, sent or skipped while the line was blocked.
    qint64 paced = 0;
    std::atomic<qint64> sent{0};
    std::atomic<qint64> bytes{0};
};

#endif
