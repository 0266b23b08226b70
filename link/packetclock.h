/* packetclock.h - the clock that stamps packets as they cross the line.

   A steady clock in nanoseconds, read by the packet interface when it writes a request or reads
   a packet and by the packet log, so that a row made later still shows when its packet went or
   came. Its readings mean nothing outside this process. */
#ifndef PACKETCLOCK_H
#define PACKETCLOCK_H

#include <QtGlobal>

#include <chrono>

inline qint64 packetClockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

#endif
