// Reads every pin of the module once, 100 ms apart, on its own thread.
#ifndef GPIOSCAN_H
#define GPIOSCAN_H

#include <QThread>

#include <atomic>

#include "gpiopackets.h"
#include "hvpacket.h"

struct ModuleVersion;

class GPIOScan : public QThread
{
    Q_OBJECT

public:
    // The model mask is read here, on the caller's thread, so that run() never reads the record.
    GPIOScan(QObject *parent, ModuleVersion *module);
    ~GPIOScan() override;

    void requestStop() { stop = true; }
    bool stopRequested() const { return stop; }

signals:
    bool sendPacket(hvPacket_t packet);
    void sensorScanComplete();
    void GPIOScanComplete();

protected:
    void run() override;

private:
    std::atomic<bool> stop{false};
    const GpioScanPlan plan;
};

#endif
