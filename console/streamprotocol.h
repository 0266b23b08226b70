/* streamprotocol.h - the byte stream of the 16x2 and 20x4 character modules.

   The modules take text and control bytes, some commands followed by parameter bytes that the
   user sends separately. Here are the console's list of commands with the bytes each sends,
   the port speeds the tab offers and the echo of sent bytes in its three formats. */
#ifndef STREAMPROTOCOL_H
#define STREAMPROTOCOL_H

#include <QByteArray>
#include <QString>

enum {
    STREAM_COMMAND_COUNT = 47,
    STREAM_BRIGHTNESS = 14, // followed by the value 0 to 100
    STREAM_CONTRAST = 15, // followed by the value 0 to 100
    STREAM_INFORMATION_SCREEN = 31
};

// The reboot request: a control byte that no command uses, twice, so that one stray byte
// cannot reboot the module.
inline constexpr char STREAM_REBOOT[2] = { 26, 26 };

// Bytes of the command list's entry; empty for an index outside the list.
QByteArray streamCommandBytes(int index);

// Port speed for the index of the tab's baud choice; 19200 when none is chosen.
int streamBaudRate(int index);

enum StreamEchoFormat { StreamEchoText = 0, StreamEchoHex = 1, StreamEchoBinary = 2 };

// The bytes as the tab's echo shows them, one after the other: text with decimal escapes for
// the bytes outside 32..126, two-digit hexadecimal, or eight binary digits.
QString streamEcho(const QByteArray &bytes, int format);

#endif
