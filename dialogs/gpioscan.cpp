#include "gpioscan.h"

#include "moduleversion.h"

namespace {

const int pinPauseMs = 100;

} // namespace

GPIOScan::GPIOScan(QObject *parent, ModuleVersion *module)
    : QThread(parent), plan(gpioScanPlan(module->modelMask))
{
}

GPIOScan::~GPIOScan()
{
    stop = true;
    wait();
}

void GPIOScan::run()
{
    for (int pin = 0; pin < plan.pinCount; ++pin) {
        hvPacket_t packet;
        packet.command = plan.command;
        packet.data_length = 1;
        packet.data[0] = uint8_t(pin);
        emit sendPacket(packet);
        msleep(pinPauseMs);
        if (stop)
            break;
    }
    emit GPIOScanComplete();
}
