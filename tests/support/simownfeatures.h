/* simownfeatures.h - the simulated module's own keypad, display, fans and 1-Wire bus, as the
   761-family modules have them, and the brightness and contrast queries of the graphic modules.

   Installs handlers on a SimModule for the commands 0x07, 0x08 (743 lines), 0x0D, 0x0E (contrast
   and brightness: set with one byte, asked with none), 0x10 (fan speed reporting), 0x11 (fan
   power), 0x12 (1-Wire device information), 0x13 (temperature reporting), 0x14 (1-Wire
   transaction), 0x17 (key reporting), 0x1A (glitch filters), 0x1B (read fan power), 0x1E (read
   reporting and status) and 0x1F (display text). Speed and temperature reports run at a period
   while their reporting is on; key reports go out when a test presses a key. The state is shared
   with the module's thread under a lock and outlives this object for handlers still running. */
#ifndef SIMOWNFEATURES_H
#define SIMOWNFEATURES_H

#include <QByteArray>
#include <QStringList>

#include <memory>

class SimModule;

class SimOwnFeatures
{
public:
    static constexpr int FanCount = 4;
    static constexpr int DeviceCount = 32;
    static constexpr int DisplayRows = 4;

    explicit SimOwnFeatures(SimModule &module, int reportPeriodMs = 200);
    ~SimOwnFeatures();

    // A device on the bus: its 8-byte ROM code (family code first) and, for a sensor, its
    // temperature in 1/16 degree.
    void addDevice(int index, const QByteArray &rom, int sixteenths = 0);
    void removeDevice(int index);
    void setTemperature(int index, int sixteenths);
    // Fixes the speed a fan reports, whatever its power (it follows the power otherwise).
    void setFanSpeed(int fan, int tach, int ticks);
    void setBrightnessContrast(int brightness, int contrast);
    // Sends the key report 0x80 {code} when the module's key reporting covers that key.
    void pressKey(int code);

    int brightness() const;
    int contrast() const;
    QList<int> fanPower() const;
    QList<int> glitchFilters() const;
    int fanReportingMask() const;
    // The rows of the display as the text commands left them (space-filled, 20 characters).
    QStringList displayRows() const;

    struct State;

private:
    SimModule &module;
    std::shared_ptr<State> state;
};

#endif
