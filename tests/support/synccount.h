/* synccount.h - counts the process's calls that push a file to the disk (fsync, fdatasync).

   synccount.cpp defines both calls for the whole test program, counting each and passing it on
   to the system, so that it is listed in a test program's own sources, never in a library that
   other tests link. */
#ifndef SYNCCOUNT_H
#define SYNCCOUNT_H

int syncCalls();

#endif
