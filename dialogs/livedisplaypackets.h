/* livedisplaypackets.h - the live display's slot rows per model and the packet that writes one
   slot: command 0x15 on the character modules, sub-command 7 of 0x25 on the 913. */
#ifndef LIVEDISPLAYPACKETS_H
#define LIVEDISPLAYPACKETS_H

#include <QStringList>

#include "hvpacket.h"

enum
{
    LIVE_DISPLAY_ROWS = 8,
    // Function box indexes; the module's kind codes differ (temperature is kind 2).
    LIVE_FUNCTION_DISABLED = 0,
    LIVE_FUNCTION_TEMPERATURE = 1,
    LIVE_FUNCTION_FAN = 2,
    LIVE_FUNCTION_FAN_POWER = 3
};

// How a model lays out the rows: rows 1 to editableRows get functionItems, the others one
// disabled "N/A". A model outside the table has known false and its boxes stay empty.
struct LiveDisplayLayout
{
    bool known = false;
    QStringList functionItems;
    int editableRows = 0;
    int columnMaximum = 0;
    int rowMaximum = 0;
};
LiveDisplayLayout liveDisplayLayout(int model);

// The Digits box's items for a function; empty for one without a choice of digits.
QStringList liveDisplayDigitsItems(int function);

// What one row holds when Send reads it.
struct LiveDisplaySlot
{
    int function = LIVE_FUNCTION_DISABLED;
    int board = 0;
    int sensor = 0;
    int digitsIndex = 0;
    int column = 0;
    int row = 0;
    int pulsesPerRev = 1;
    int unitIndex = 0;
};
hvPacket_t liveDisplayPacket(int model, int slot, const LiveDisplaySlot &row);

#endif
