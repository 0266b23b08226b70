/*
 * Worker thread that sends its board's fan-speed poll every PollPeriodMs until it is stopped; run
 * returns as soon as pause reports false.
 */
#include "fan761poll.h"

#include "fanpackets.h"

Fan761Poll::Fan761Poll(QObject *parent, int board)
    : WorkerThread(parent)
    , board(uint8_t(board))
{
}

Fan761Poll::~Fan761Poll()
{
    // The thread is stopped and waited for before the object goes away.
    stopAndWait();
}

void Fan761Poll::run()
{
    while (!isStopped()) {
        emit sendPacket(fanSpeedPollPacket(board));
        if (!pause(PollPeriodMs))
            return;
    }
}
