#ifndef FAN761POLL_H
#define FAN761POLL_H

#include <cstdint>

#include "hvpacket.h"
#include "workerthread.h"

// Asks a NODEX board for its fan speeds once a second until stopped.
class Fan761Poll final : public WorkerThread
{
    Q_OBJECT

public:
    Fan761Poll(QObject *parent, int board);
    ~Fan761Poll() override;

signals:
    void sendPacket(hvPacket_t packet);

protected:
    void run() override;

private:
    static constexpr int PollPeriodMs = 1000;

    const uint8_t board;
};

#endif
