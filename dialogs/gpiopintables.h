/* gpiopintables.h - the general-purpose pins of each module family: name, connector position
   and default use. A row's index is the pin number that the GPIO commands and replies carry,
   so row order is part of the protocol. Constant data; lookups take any row and mask and never
   read past a table's terminating row. */
#ifndef GPIOPINTABLES_H
#define GPIOPINTABLES_H

#include <cstdint>

struct GpioPinRow
{
    const char *pinName;
    const char *pinLocation;
    const char *defaultFunction;
};

// Each table ends with one row of empty strings.
extern const GpioPinRow pinTableH1[6];
extern const GpioPinRow pinTableJ8[6];
extern const GpioPinRow pinTableGPO[14];
extern const GpioPinRow pinTableLED[14];
extern const GpioPinRow pinTableADC[22];

// The table of a model mask, or null for a module without pins.
const GpioPinRow *pinTableForMask(uint32_t modelMask);
// Rows before the terminating row; 0 for a null table.
int pinCount(const GpioPinRow *table);
// The row of a pin, or null when the table has no such pin.
const GpioPinRow *pinRow(const GpioPinRow *table, int pin);

#endif
