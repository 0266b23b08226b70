/*
 * Runs a request loop on a worker thread. Each cycle emits one request per enabled channel, then
 * waits until the current rate has passed.
 */
#include "adcscan.h"

#include <QElapsedTimer>

namespace {

// Granularity of a change of period.
const int pollMs = 10;

hvPacket_t adcRequest(uint8_t pin)
{
    hvPacket_t packet;
    packet.command = 0x22;
    packet.data_length = 1;
    packet.data[0] = pin;
    return packet;
}

} // namespace

ADCScan::ADCScan(QObject *parent) : WorkerThread(parent) {}

ADCScan::~ADCScan()
{
    stopAndWait();
}

void ADCScan::updateSettings(int scanRate, bool adc0, bool adc1)
{
    rate = scanRate;
    adc0Enabled = adc0;
    adc1Enabled = adc1;
}

void ADCScan::run()
{
    while (!isStopped()) {
        QElapsedTimer cycle;
        cycle.start();
        if (adc0Enabled)
            emit sendPacket(adcRequest(13));
        if (adc1Enabled)
            emit sendPacket(adcRequest(14));
        // Waiting in 10 ms steps lets a new rate or a stop take effect within one step; a false
        // from pause ends the thread.
        while (cycle.elapsed() < rate)
            if (!pause(pollMs))
                return;
    }
}
