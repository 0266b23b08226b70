/* displaypackets.h - text, brightness and contrast packets of the display dialogs, and the
   scaling between the sliders' percentages and the module's values.

   Text goes out as Latin-1, one byte a character; a character that Latin-1 cannot hold is
   sent as "?". */
#ifndef DISPLAYPACKETS_H
#define DISPLAYPACKETS_H

#include <QString>

#include "hvpacket.h"

enum
{
    DisplayLineChars = 20, // characters of a line on the four-line and the 741 displays
    ShortDisplayLineChars = 16 // characters of a line on models 284 and 743
};

// Command 0x1F: column 0, row line - 1, the first maxChars characters of text.
hvPacket_t displayTextPacket(int line, const QString &text, int maxChars);
// Commands 0x07 and 0x08 of model 743: the whole 16-character line, padded with spaces.
hvPacket_t display743LinePacket(int line, const QString &text);
// The text packet of the two-line dialog, by model.
hvPacket_t display741TextPacket(int model, int line, const QString &text);

hvPacket_t brightnessPacket(int percent);
hvPacket_t contrastPacket(int value);

// Models 284 and 743 take contrast 0 to 50, the others 0 to 255.
bool halfScaleContrast(int model);
// The contrast byte for a slider percentage.
int contrastByte(int percent, bool halfScale);
// Module values shown on the sliders.
int brightnessPercent(int brightness);
int contrastPercent(int contrast);

#endif
