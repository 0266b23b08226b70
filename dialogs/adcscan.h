// Asks the module for each enabled ADC channel once per period, on its own thread.
#ifndef ADCSCAN_H
#define ADCSCAN_H

#include <atomic>

#include "hvpacket.h"
#include "workerthread.h"

class ADCScan : public WorkerThread
{
    Q_OBJECT

public:
    explicit ADCScan(QObject *parent);
    ~ADCScan() override;

    int scanRate() const { return rate; }

signals:
    bool sendPacket(hvPacket_t packet);
    void sensorScanComplete();
    void ADCScanComplete();

public slots:
    // Called directly from the GUI thread; the thread takes the values at its next check.
    void updateSettings(int scanRate, bool adc0Enabled, bool adc1Enabled);

protected:
    void run() override;

private:
    std::atomic<int> rate{1000};
    std::atomic<bool> adc0Enabled{true};
    std::atomic<bool> adc1Enabled{true};
};

#endif
