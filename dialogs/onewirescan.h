#ifndef ONEWIRESCAN_H
#define ONEWIRESCAN_H

#include "hvpacket.h"
#include "workerthread.h"

// Asks the module for the 1-Wire device at each index, after an optional reboot of the module
// (761 family) or reset and search of the NODEX boards (graphic family). It only sends; the
// replies reach the dialog through the console.
class OneWireScan : public WorkerThread
{
    Q_OBJECT

public:
    ~OneWireScan() override;

signals:
    void sendPacket(hvPacket_t packet);

protected:
    OneWireScan(QObject *parent, int model, int board, bool reboot, int queryPause761Ms);
    void run() override;

private:
    static constexpr int RebootWaitMs = 5000;
    static constexpr int QueryPauseNodexMs = 100;

    const int model;
    const int board;
    const bool reboot;
    const int queryPause761Ms;
};

// The temperature dialog's scan.
class SensorScan final : public OneWireScan
{
public:
    SensorScan(QObject *parent, int model, int board, bool reboot)
        : OneWireScan(parent, model, board, reboot, 150)
    {
    }
};

// The 1-Wire device dialog's scan.
class DOWSensorScan final : public OneWireScan
{
public:
    DOWSensorScan(QObject *parent, int model, int board, bool reboot)
        : OneWireScan(parent, model, board, reboot, 100)
    {
    }
};

#endif
