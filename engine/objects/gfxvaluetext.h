/* gfxvaluetext.h - the width of the value text that sliders and progress bars make room for,
   counted in characters as the module counts them. */
#ifndef GFXVALUETEXT_H
#define GFXVALUETEXT_H

#include <cstdint>

// Characters a value field holds for the range min .. max: a negative minimum its sign and
// digits, a maximum its digits (1 for 9 or less); a magnitude of exactly 32767 counts 0 and
// -32768 counts 2.
int32_t gfxValueFieldChars(int16_t minValue, int16_t maxValue);

#endif
