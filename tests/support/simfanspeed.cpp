#include "simfanspeed.h"

#include <algorithm>

namespace {

// Speed of a simulated fan at 100 % power: a common case fan's.
constexpr int FullSpeedRpm = 3000;
// Tach pulses a turn, as most fans give (and the fan dialog assumes until told otherwise).
constexpr int PulsesPerRev = 2;
// The module's tick clock, in ticks a minute.
constexpr long long TicksPerMinute = 27692308;
// The tach count is the pulses timed plus 3 (3 alone reads as too slow to time); 255 is overflow.
constexpr int TachOffset = 3;
constexpr int TachMax = 254;
constexpr int TicksMax = 0xFFFF;

} // namespace

SimFanSpeed simFanSpeedAt(int power)
{
    const long long pulsesPerMinute = 1LL * FullSpeedRpm * std::clamp(power, 0, 100) / 100 * PulsesPerRev;
    if (pulsesPerMinute == 0)
        return {};
    // As many pulses as the tick counter can time, for the finest reading; a fan too slow for
    // even one is reported slow.
    const int pulses = int(std::min<long long>(TachMax - TachOffset, TicksMax * pulsesPerMinute / TicksPerMinute));
    if (pulses == 0)
        return { TachOffset, TicksMax };
    return { TachOffset + pulses, int((pulses * TicksPerMinute + pulsesPerMinute / 2) / pulsesPerMinute) };
}
