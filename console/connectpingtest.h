#ifndef CONNECTPINGTEST_H
#define CONNECTPINGTEST_H

#include <QThread>

#include <atomic>

#include "hvpacket.h"

// Pings a freshly opened module until it answers (at most 20 times, 150 ms apart), then asks
// the console to read the module's version. Runs once per port opening.
class ConnectPingTest : public QThread
{
    Q_OBJECT

public:
    static constexpr int MaxPings = 20;
    static constexpr int PingIntervalMs = 150;

    explicit ConnectPingTest(QObject *parent = nullptr);
    ~ConnectPingTest() override;

    // Ends the test after the current pause without asking for the version: its port is gone.
    void stop();

signals:
    void sendPacket(hvPacket_t packet);
    void refreshModuleInfo();

public slots:
    void recievedPacket(hvPacket_t packet);

protected:
    void run() override;

private:
    std::atomic<bool> pingReplied { false };
    std::atomic<bool> stopped { false };
};

#endif
