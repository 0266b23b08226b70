/*
 * Counts the characters a value field needs as the wider of the two range ends.
 */
#include "gfxvaluetext.h"

#include <algorithm>

namespace {

int32_t digitsUpTo(int32_t magnitude)
{
    return magnitude <= 9 ? 1 : magnitude <= 99 ? 2 : magnitude <= 999 ? 3 : magnitude <= 9999 ? 4 : 5;
}

} // namespace

int32_t gfxValueFieldChars(int16_t minValue, int16_t maxValue)
{
    int32_t lowChars = 0;
    if (minValue == -32768)
        lowChars = 2;
    else if (minValue < 0 && minValue != -32767)
        lowChars = 1 + (-minValue > 9999 ? 5 : digitsUpTo(-minValue));
    const int32_t highChars = maxValue == 32767 ? 0 : maxValue <= 9 ? 1 : digitsUpTo(maxValue);
    // For -150 .. 100, the low end counts 1 + 3 = 4 and the high end 3, so the result is 4.
    return std::max(lowChars, highChars);
}
