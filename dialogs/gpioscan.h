// Reads every pin of the module once, 100 ms apart, on its own thread.
#ifndef GPIOSCAN_H
#define GPIOSCAN_H

#include "gpiopackets.h"
#include "hvpacket.h"
#include "workerthread.h"

struct ModuleVersion;

class GPIOScan : public WorkerThread
{
    Q_OBJECT

public:
    // The model mask is read here, on the caller's thread, so that run() never reads the record.
    GPIOScan(QObject *parent, ModuleVersion *module);
    ~GPIOScan() override;

signals:
    bool sendPacket(hvPacket_t packet);
    void sensorScanComplete();
    void GPIOScanComplete();

protected:
    void run() override;

private:
    const GpioScanPlan plan;
};

#endif
