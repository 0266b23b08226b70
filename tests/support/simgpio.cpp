/*
 * Simulates a module's GPIO pins behind commands 0x22 and 0x23. One mutex-guarded State is shared
 * between the registered handler and the test-side accessors. The constructor sets default pin
 * configurations and registers a single handler: on the graphic family 0x22 both reads (one data
 * byte) and sets (three data bytes), while on Family761 0x22 sets and 0x23 reads. On the graphic
 * family, reads of pins 13 and 14 return a synthetic ADC sample instead of the pin record, unless
 * the pin's configuration has bit 0x08 set.
 */
#include "simgpio.h"

#include <cmath>
#include <mutex>

#include "simmodule.h"

struct SimGpio::State
{
    std::mutex lock;
    Family family = Family761;
    int pinCount = 0;
    SimGpioPin pins[MaxPins];
    // Per-channel count of ADC reads; it also indexes the sine wave, so successive reads move
    // along it.
    int readings[2] = {0, 0};
};

namespace {

// Pins 5 to 12 are outputs; the others are inputs until set.
uint8_t defaultConfiguration(int pin)
{
    return (pin >= 5 && pin <= 12) ? 0x01 : 0x02;
}

QByteArray word(uint16_t value)
{
    // Little-endian 16 bits: 0x1234 gives the bytes 34 12.
    return QByteArray(1, char(value & 0xFF)) + char(value >> 8);
}

} // namespace

SimGpio::SimGpio(SimModule &module, Family family, int pinCount) : state(std::make_shared<State>())
{
    state->family = family;
    // Pins at or above pinCount are refused on the wire, but pin() and setPin() still reach all
    // MaxPins.
    state->pinCount = qBound(0, pinCount, int(MaxPins));
    for (int n = 0; n < MaxPins; ++n)
        state->pins[n].configuration = defaultConfiguration(n);

    // The handler holds its own reference to the state, so the state stays valid for as long as
    // the handler is kept.
    const std::shared_ptr<State> s = state;
    const uint8_t readCommand = family == FamilyGraphic ? 0x22 : 0x23;
    auto handler = [s, readCommand](const SimFrame &request, QList<QByteArray> &out) {
        std::lock_guard<std::mutex> guard(s->lock);
        const int pin = request.data.isEmpty() ? -1 : uint8_t(request.data[0]);
        const bool read = request.command == readCommand && request.data.size() == 1;
        const bool set = request.command == 0x22 && request.data.size() == 3;
        // A wrong command or length, or a pin past pinCount, gets the invalid length error; an
        // empty request has pin -1 and fails the length checks.
        if ((!read && !set) || pin >= s->pinCount) {
            out.append(SimModule::errorFrame(request.command, -1, SimErrorInvalidLength));
            return;
        }
        SimGpioPin &p = s->pins[pin];
        // The reply command is the request's with bit 0x40 set, so 0x22 gives 0x62.
        const uint8_t reply = uint8_t(request.command | 0x40);
        if (set) {
            const uint8_t code = uint8_t(request.data[2]);
            p.output = uint8_t(request.data[1]);
            // A code of 0 restores the pin's default configuration: 0x01 for pins 5 to 12, 0x02
            // for the others.
            p.configuration = code ? code : defaultConfiguration(pin);
            out.append(SimModule::frame(reply, QByteArray()));
            return;
        }
        const bool adc = s->family == FamilyGraphic && (pin == 13 || pin == 14)
            && !(p.configuration & 0x08);
        if (adc) {
            const int channel = pin - 13;
            // The post-increment makes each read return the next sample in the wave.
            const uint16_t count = adcCount(channel, s->readings[channel]++);
            // The reply is {pin, count x 16, count - 20, count + 20}, each value little-endian,
            // with the bounds clamped to 0..4095; count 2048 gives 32768, 2028 and 2068.
            out.append(SimModule::frame(reply,
                QByteArray(1, char(pin)) + word(uint16_t(count * 16)) + word(uint16_t(qMax(0, count - 20)))
                    + word(uint16_t(qMin(4095, count + 20)))));
            return;
        }
        QByteArray data(1, char(pin));
        data.append(char(p.state));
        data.append(char(p.output));
        data.append(char(p.configuration));
        out.append(SimModule::frame(reply, data));
    };
    module.setHandler(0x22, handler);
    if (family == Family761)
        module.setHandler(0x23, handler);
}

SimGpioPin SimGpio::pin(int number) const
{
    std::lock_guard<std::mutex> guard(state->lock);
    // A number outside 0 to MaxPins - 1 gives a default-constructed pin.
    return (number >= 0 && number < MaxPins) ? state->pins[number] : SimGpioPin();
}

void SimGpio::setPin(int number, const SimGpioPin &pin)
{
    std::lock_guard<std::mutex> guard(state->lock);
    if (number >= 0 && number < MaxPins)
        state->pins[number] = pin;
}

int SimGpio::adcReadings(int channel) const
{
    std::lock_guard<std::mutex> guard(state->lock);
    return (channel == 0 || channel == 1) ? state->readings[channel] : 0;
}

uint16_t SimGpio::adcCount(int channel, int n)
{
    // A sine wave around mid-scale 2048 with amplitude 1500, so counts stay within 548..3548.
    // Channel 1 is shifted by 1.5 radians: n = 0 gives 2048 on channel 0 and 3544 on channel 1.
    return uint16_t(2048 + std::lround(1500 * std::sin(n / 6.0 + channel * 1.5)));
}
