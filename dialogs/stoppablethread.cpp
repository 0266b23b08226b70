/*
 * stop sets the flag, then waits for run to return. rest(120) sleeps 50, 50 and 20 ms, checking
 * the flag before each slice and after the last.
 */
#include "stoppablethread.h"

#include <algorithm>

StoppableThread::~StoppableThread()
{
    stop();
}

void StoppableThread::stop()
{
    stopFlag = true;
    wait();
}

bool StoppableThread::rest(int ms)
{
    while (ms > 0) {
        if (stopRequested())
            return false;
        const int slice = std::min(ms, RestSliceMs);
        msleep(static_cast<unsigned long>(slice));
        ms -= slice;
    }
    return !stopRequested();
}
