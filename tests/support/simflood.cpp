#include "simflood.h"

#include "simreports.h"

namespace {

// How often the stream is topped up.
constexpr int TickMs = 1;
// The most a stalled stream catches up at once, as time at its rate.
constexpr qint64 MaxBacklogMs = 20;

} // namespace

SimFlood::SimFlood(SimReports &reports, FrameAt frameAt, qint64 bytesPerSecond, qint64 count)
    : reports(reports)
    , frameAt(std::move(frameAt))
    , rate(bytesPerSecond)
    , count(count)
    , start(std::chrono::steady_clock::now())
{
    stream = reports.start(TickMs, [this](int) { return due(); });
}

SimFlood::~SimFlood() { stop(); }

void SimFlood::stop()
{
    if (stream)
        reports.stop(stream);
    stream = 0;
}

// Everything owed by now, as one write.
QList<QByteArray> SimFlood::due()
{
    const qint64 elapsedUs
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    qint64 owed = elapsedUs * rate / 1000000 - paced;
    const qint64 backlog = rate * MaxBacklogMs / 1000;
    if (owed > backlog) {
        // Time the line was blocked is not made up later.
        paced += owed - backlog;
        owed = backlog;
    }
    QByteArray out;
    while (owed > 0 && !finished()) {
        const QByteArray frame = frameAt(sent);
        out += frame;
        owed -= frame.size();
        paced += frame.size();
        bytes += frame.size();
        ++sent;
    }
    if (out.isEmpty())
        return {};
    return {out};
}
