// CPU time the calling thread has used: what a wait that turns without sleeping shows at once.
#ifndef THREADCPU_H
#define THREADCPU_H

#include <time.h>

#include <QtGlobal>

inline qint64 threadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

#endif
