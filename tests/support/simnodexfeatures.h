/* simnodexfeatures.h - fans and 1-Wire devices on the simulated module's NODEX adapter boards,
   behind command 0x25: sub-command 1 (fan settings: read with {1, board}, power set with six
   bytes, all settings with twelve), 2 (fan speeds), 3 (device information), 4 (temperature) and
   6 (reset and search of the boards).

   Each board keeps its fans and devices as records in its SimBoardState, so that other
   behaviours of the board can read them; the helpers below set them under the board lock. */
#ifndef SIMNODEXFEATURES_H
#define SIMNODEXFEATURES_H

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <optional>

#include "simfanspeed.h"

class SimModule;

struct SimNodexFans
{
    static constexpr int FanCount = 4;
    int power[FanCount] = {};
    int glitch[FanCount] = { 1, 1, 1, 1 };
    uint8_t failSafeMask = 0;
    uint8_t failSafeTimeout = 0xFF;
    std::optional<SimFanSpeed> fixedSpeed[FanCount]; // none: the speed follows the power
};

struct SimNodexDevices
{
    static constexpr int DeviceCount = 16;
    struct Device
    {
        bool present = false;
        QByteArray rom; // 8 bytes, family code first
        int sixteenths = 0; // temperature of a sensor, 12 bits with sign
        int status = 0; // 0 valid, 1 CRC failure, 2 no sensor, 3 no data
    };
    Device devices[DeviceCount];
};

class SimNodexFeatures
{
public:
    explicit SimNodexFeatures(SimModule &module);

    void addDevice(int board, int index, const QByteArray &rom, int sixteenths = 0, int status = 0);
    // Fixes the speed a fan reports, whatever its power.
    void setFanSpeed(int board, int fan, int tach, int ticks);
    void setFanSettings(int board, const QList<int> &power, const QList<int> &glitch, uint8_t failSafeMask,
        uint8_t failSafeTimeout);
    SimNodexFans fans(int board);

private:
    SimModule &module;
};

#endif
