#ifndef CONNECTPINGTEST_H
#define CONNECTPINGTEST_H

#include <atomic>

#include "hvpacket.h"
#include "workerthread.h"

// Pings a freshly opened module until it answers (at most 20 times, 150 ms apart), then asks
// its owner to read the module's version. Runs once per port opening; stopping it (its port is
// gone) ends it at once without the version request.
class ConnectPingTest : public WorkerThread
{
    Q_OBJECT

public:
    static constexpr int MaxPings = 20;
    static constexpr int PingIntervalMs = 150;

    explicit ConnectPingTest(QObject *parent = nullptr);
    ~ConnectPingTest() override;

signals:
    void sendPacket(hvPacket_t packet);
    void refreshModuleInfo();

public slots:
    void recievedPacket(hvPacket_t packet);

protected:
    void run() override;

private:
    std::atomic<bool> pingReplied { false };
};

// The screen designer's name for the same test.
using ModulePingTest = ConnectPingTest;

#endif
