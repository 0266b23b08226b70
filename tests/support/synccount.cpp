/*
 * Counts each fsync and fdatasync call in an atomic and passes it to the kernel through syscall().
 */
#include "synccount.h"

#include <atomic>

#include <sys/syscall.h>
#include <unistd.h>

static std::atomic<int> calls{0};

int syncCalls() { return calls.load(); }

extern "C" int fsync(int fd)
{
    ++calls;
    return int(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    ++calls;
    return int(::syscall(SYS_fdatasync, fd));
}
