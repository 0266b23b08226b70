/* simgpio.h - the simulated module's GPIO pins and its two ADC inputs.

   Pins are read with 0x23 {pin} on the 761 family (reply 0x63) or 0x22 {pin} on the graphic
   family (reply 0x62), as {pin, state, output, configuration}, and set on both with
   0x22 {pin, output, mode code}; code 0 gives the pin its default configuration back. On the
   graphic family, pins 13 and 14 in their default configuration are the ADC inputs ADC0 and
   ADC1: each read answers with a 7-byte reading {pin, average, minimum, maximum} whose value
   moves with every read. A pin past the module's count or a request of another length gets an
   error reply. Thread-safe: the handlers run on the module's thread and share their state with
   the test's calls through a lock; the state outlives whichever of the two ends last. */
#ifndef SIMGPIO_H
#define SIMGPIO_H

#include <cstdint>
#include <memory>

class SimModule;

struct SimGpioPin
{
    uint8_t state = 0;
    uint8_t output = 0;
    uint8_t configuration = 0;
};

class SimGpio
{
public:
    enum Family
    {
        Family761,
        FamilyGraphic
    };
    static constexpr int MaxPins = 30;

    // Installs the handlers of 0x22 and 0x23 on the module.
    SimGpio(SimModule &module, Family family, int pinCount);

    SimGpioPin pin(int number) const;
    void setPin(int number, const SimGpioPin &pin);
    // ADC readings sent so far on channel 0 or 1.
    int adcReadings(int channel) const;

    // The raw count (0 to 4095) of reading n of a channel: a slow wave, apart per channel.
    static uint16_t adcCount(int channel, int n);

private:
    struct State;
    std::shared_ptr<State> state;
};

#endif
