/*
 * Runs a pin scan on a worker thread: the plan, fixed at construction, sets the read command and
 * pin count.
 */
#include "gpioscan.h"

#include "moduleversion.h"

namespace {

const int pinPauseMs = 100;

} // namespace

GPIOScan::GPIOScan(QObject *parent, ModuleVersion *module)
    : WorkerThread(parent), plan(gpioScanPlan(module->modelMask))
{
}

GPIOScan::~GPIOScan()
{
    stopAndWait();
}

void GPIOScan::run()
{
    for (int pin = 0; pin < plan.pinCount; ++pin) {
        hvPacket_t packet;
        packet.command = plan.command;
        packet.data_length = 1;
        packet.data[0] = uint8_t(pin);
        emit sendPacket(packet);
        // A false pause ends the loop early, and completion is still signalled.
        if (!pause(pinPauseMs))
            break;
    }
    emit GPIOScanComplete();
}
