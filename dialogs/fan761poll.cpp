#include "fan761poll.h"

#include "fanpackets.h"

Fan761Poll::Fan761Poll(QObject *parent, int board)
    : StoppableThread(parent)
    , board(uint8_t(board))
{
}

Fan761Poll::~Fan761Poll()
{
    stop();
}

void Fan761Poll::run()
{
    while (!stopRequested()) {
        emit sendPacket(fanSpeedPollPacket(board));
        if (!rest(PollPeriodMs))
            return;
    }
}
