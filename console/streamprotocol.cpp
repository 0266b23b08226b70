/*
 * Turns the stream tab's choices into bytes and speeds, and renders sent bytes as echo text. Each
 * command row holds up to three bytes and how many of them to send.
 */
#include "streamprotocol.h"

// One row per entry of the command list, in its order; parameters named in an entry's text are
// sent by the user through the data line.
static const struct {
    unsigned char count;
    // Only the first count bytes are sent; unused slots stay zero.
    unsigned char bytes[3];
} streamCommands[STREAM_COMMAND_COUNT] = {
    { 1, { 1 } }, { 1, { 2 } }, { 1, { 3 } }, { 1, { 4 } }, { 1, { 5 } }, { 1, { 6 } }, { 1, { 8 } },
    { 3, { 9, 0, 0 } }, { 3, { 9, 0, 1 } }, { 3, { 9, 0, 2 } },
    { 3, { 9, 1, 0 } }, { 3, { 9, 1, 1 } },
    { 3, { 9, 2, 0 } }, { 3, { 9, 2, 1 } }, { 3, { 9, 2, 2 } }, { 3, { 9, 2, 3 } }, { 3, { 9, 2, 4 } },
    { 3, { 9, 2, 5 } },
    { 3, { 9, 3, 0 } }, { 3, { 9, 3, 1 } }, { 3, { 9, 3, 2 } }, { 3, { 9, 3, 3 } }, { 3, { 9, 3, 4 } },
    { 2, { 9, 4 } }, { 2, { 9, 5 } }, { 2, { 9, 6 } }, { 2, { 9, 7 } },
    { 3, { 9, 8, 0 } }, { 3, { 9, 8, 1 } },
    { 1, { 10 } }, { 1, { 11 } }, { 1, { 12 } }, { 1, { 13 } }, { 1, { STREAM_BRIGHTNESS } },
    { 1, { STREAM_CONTRAST } }, { 1, { 17 } }, { 1, { 18 } }, { 1, { 19 } }, { 1, { 20 } }, { 1, { 21 } },
    { 1, { 22 } }, { 1, { 23 } }, { 1, { 24 } }, { 1, { 25 } }, { 1, { 27 } }, { 1, { 28 } }, { 1, { 30 } },
};

QByteArray streamCommandBytes(int index)
{
    if (index < 0 || index >= STREAM_COMMAND_COUNT)
        return QByteArray();
    // A two-byte entry yields exactly two bytes, its zero third slot left out.
    return QByteArray(reinterpret_cast<const char *>(streamCommands[index].bytes), streamCommands[index].count);
}

int streamBaudRate(int index)
{
    static const int rates[] = { 1200, 2400, 4800, 9600, 19200, 115200 };
    // A negative index or one past the six rates falls back to 19200.
    if (index < 0 || index >= int(sizeof rates / sizeof rates[0]))
        return 19200;
    return rates[index];
}

QString streamEcho(const QByteArray &bytes, int format)
{
    QString echo;
    for (const char c : bytes) {
        // The uint8_t cast keeps bytes above 127 from turning negative, so byte 200 echoes as \xc8
        // in hex.
        const unsigned value = uint8_t(c);
        switch (format) {
        case StreamEchoHex:
            echo += QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'));
            break;
        case StreamEchoBinary:
            echo += QStringLiteral("\\b%1").arg(value, 8, 2, QLatin1Char('0'));
            break;
        default:
            // Other bytes become a backslash and three decimal digits: a tab byte, 9, shows as
            // \009.
            if (value >= 32 && value <= 126)
                echo += QLatin1Char(c);
            else
                echo += QStringLiteral("\\%1").arg(value, 3, 10, QLatin1Char('0'));
        }
    }
    return echo;
}
