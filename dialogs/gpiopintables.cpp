/*
 * Holds each module family's pin tables and the lookups over them. pinTableForMask picks a table
 * from the model mask. pinCount walks a table up to its terminating empty row, and pinRow uses
 * that count to refuse pins outside the table. The LED and ADC tables share their first thirteen
 * rows through one macro.
 */
#include "gpiopintables.h"

const GpioPinRow pinTableH1[6] = {
    {"GPIO[0]", "H1,P11", "Unused"},
    {"GPIO[1]", "H1,P12", "ATX Power Sense"},
    {"GPIO[2]", "H1,P9", "ATX Power Control"},
    {"GPIO[3]", "H1,P10", "ATX Reset Control"},
    {"GPIO[4]", "H1,P13", "DOW I/O"},
    {"", "", ""},
};

const GpioPinRow pinTableJ8[6] = {
    {"GPIO[0]", "J8,P7", "Unused"},
    {"GPIO[1]", "J8,P6", "ATX Power Sense"},
    {"GPIO[2]", "J8,P5", "ATX Power Control"},
    {"GPIO[3]", "J8,P4", "ATX Reset Control"},
    {"GPIO[4]", "J9,P2", "DOW I/O"},
    {"", "", ""},
};

const GpioPinRow pinTableGPO[14] = {
    {"GPIO[0]", "H1,P11", "Unused"},
    {"GPIO[1]", "H1,P12", "ATX Power Sense"},
    {"GPIO[2]", "H1,P9", "ATX Power Control"},
    {"GPIO[3]", "H1,P10", "ATX Reset Control"},
    {"GPIO[4]", "H1,P13", "DOW I/O"},
    {"GPO[5]", "H2,P15", "LED3 Green"},
    {"GPO[6]", "H2,P13", "LED3 Red"},
    {"GPO[7]", "H2,P11", "LED2 Green"},
    {"GPO[8]", "H2,P9", "LED2 Red"},
    {"GPO[9]", "H2,P7", "LED1 Green"},
    {"GPO[10]", "H2,P5", "LED1 Red"},
    {"GPO[11]", "H2,P3", "LED0 Green"},
    {"GPO[12]", "H2,P1", "LED0 Red"},
    {"", "", ""},
};

// Rows 0 to 12 common to the LED and ADC tables, so the two stay alike on those pin numbers.
#define HV_LED_PIN_ROWS                                                                            \
    {"GPIO[0]", "H1,P11", "Unused"}, {"GPIO[1]", "H1,P12", "ATX Power Sense"},                     \
        {"GPIO[2]", "H1,P9", "ATX Power Control"}, {"GPIO[3]", "H1,P10", "ATX Reset Control"},     \
        {"GPIO[4]", "H1,P13", "DOW I/O"}, {"LED-3G", "N/A", "LED3 Green"},                         \
        {"LED-3R", "N/A", "LED3 Red"}, {"LED-2G", "N/A", "LED2 Green"},                            \
        {"LED-2R", "N/A", "LED2 Red"}, {"LED-1G", "N/A", "LED1 Green"},                            \
        {"LED-1R", "N/A", "LED1 Red"}, {"LED-0G", "N/A", "LED0 Green"}, {"LED-0R", "N/A", "LED0 Red"}

const GpioPinRow pinTableLED[14] = {
    HV_LED_PIN_ROWS,
    {"", "", ""},
};

// Past row 12 the names no longer follow the pin numbers: the wire carries the row index.
const GpioPinRow pinTableADC[22] = {
    HV_LED_PIN_ROWS,
    {"GPIO[5]", "H1,P5", "ADC0"},
    {"GPIO[6]", "H1,P6", "ADC1"},
    {"GPIO[7]", "H1,P1", "Serial RX"},
    {"GPIO[8]", "H1,P2", "Serial TX"},
    {"GPIO[9]", "H1,P3", "Unused"},
    {"GPIO[10]", "H1,P4", "Unused"},
    {"GPIO[11]", "H1,P7", "Unused"},
    {"GPIO[12]", "H1,P8", "Unused"},
    {"", "", ""},
};

#undef HV_LED_PIN_ROWS

// The groups are checked in order, so a mask with bits in two groups gets the first: 0x50 gives
// the H1 table.
const GpioPinRow *pinTableForMask(uint32_t modelMask)
{
    if (modelMask & 0x10)
        return pinTableH1;
    if (modelMask & 0x28)
        return pinTableJ8;
    if (modelMask & 0xC0)
        return pinTableGPO;
    if (modelMask & 0x300)
        return pinTableLED;
    if (modelMask & 0x6C00)
        return pinTableADC;
    return nullptr;
}

// A null table stops the loop before any read, giving 0.
int pinCount(const GpioPinRow *table)
{
    int count = 0;
    while (table && table[count].pinName[0] != '\0')
        ++count;
    return count;
}

// Negative pins, pins at or past the terminating row, and every pin of a null table give null.
const GpioPinRow *pinRow(const GpioPinRow *table, int pin)
{
    if (pin < 0 || pin >= pinCount(table))
        return nullptr;
    return &table[pin];
}
