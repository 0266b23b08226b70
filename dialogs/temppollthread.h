#ifndef TEMPPOLLTHREAD_H
#define TEMPPOLLTHREAD_H

#include <atomic>
#include <cstdint>

#include "hvpacket.h"
#include "workerthread.h"

// Asks a NODEX board for the temperature of every sensor found, pass after pass, until stopped.
// The found sensors are the dialog's ids, which the GUI thread may change while a pass runs.
class TempPollThread final : public WorkerThread
{
    Q_OBJECT

public:
    TempPollThread(QObject *parent, int board, const std::atomic<uint64_t> *sensorIds);
    ~TempPollThread() override;

signals:
    void sendPacket(hvPacket_t packet);

protected:
    void run() override;

private:
    static constexpr int QueryPauseMs = 50;
    static constexpr int PassPauseMs = 500;

    const uint8_t board;
    const std::atomic<uint64_t> *sensorIds;
};

#endif
