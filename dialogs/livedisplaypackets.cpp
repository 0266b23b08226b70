/*
 * Holds the per-model live display table and builds the packet for one slot. liveDisplayPacket
 * maps the dialog's function index to the module's kind code. A slot that shows nothing gets only
 * its kind byte. Otherwise the packet carries the sensor, a digits byte, the column and row, and
 * an extra byte. The 913 adds sub-command 7 before the slot number and a board byte after the
 * kind.
 */
#include "livedisplaypackets.h"

namespace {

enum
{
    KIND_NOTHING = 0,
    KIND_FAN_SPEED = 1,
    KIND_TEMPERATURE = 2,
    KIND_FAN_POWER = 3
};

// Gives the module's digits code from the Digits box index: temperature 3 or 5, fan speed 4 or 5,
// and 3 for any other function.
uint8_t digitsByte(int function, int digitsIndex)
{
    if (function == LIVE_FUNCTION_TEMPERATURE)
        return digitsIndex == 0 ? 3 : 5;
    if (function == LIVE_FUNCTION_FAN)
        return digitsIndex == 0 ? 4 : 5;
    return 3;
}

} // namespace

LiveDisplayLayout liveDisplayLayout(int model)
{
    const QStringList withFan = {QStringLiteral("Disabled"), QStringLiteral("Temperature"),
        QStringLiteral("Fan")};
    LiveDisplayLayout layout;
    switch (model) {
    case 284:
        // Fields in order: known, function items, editable rows, column maximum, row maximum.
        layout = {true, {QStringLiteral("Disabled"), QStringLiteral("Temperature")}, 4, 13, 1};
        break;
    case 741:
        layout = {true, withFan, 4, 17, 1};
        break;
    case 743:
        layout = {true, withFan, 8, 13, 1};
        break;
    // The 761 is sent four slots only, so its rows 5 to 8 are not offered.
    case 761:
        layout = {true, withFan, 4, 17, 3};
        break;
    case 913:
        layout = {true,
            {QStringLiteral("Disabled"), QStringLiteral("Temperature"),
                QStringLiteral("Fan Speed (RPM)"), QStringLiteral("Fan Power (% PWM)")},
            8, 17, 3};
        break;
    default:
        layout = LiveDisplayLayout();
        break;
    }
    return layout;
}

QStringList liveDisplayDigitsItems(int function)
{
    if (function == LIVE_FUNCTION_TEMPERATURE)
        return {QStringLiteral("-XX or XXX"), QStringLiteral("-XX.X or XXX.X")};
    if (function == LIVE_FUNCTION_FAN)
        return {QStringLiteral("0 to 9999"), QStringLiteral("0 to 50000")};
    return {};
}

hvPacket_t liveDisplayPacket(int model, int slot, const LiveDisplaySlot &row)
{
    hvPacket_t packet;
    uint8_t *out;
    if (model == 913) {
        packet.command = 0x25;
        packet.data[0] = 7;
        packet.data[1] = uint8_t(slot);
        out = packet.data + 2;
    } else {
        packet.command = 0x15;
        packet.data[0] = uint8_t(slot);
        out = packet.data + 1;
    }
    const int head = int(out - packet.data);
    uint8_t kind = KIND_NOTHING;
    uint8_t extra = 0;
    switch (row.function) {
    case LIVE_FUNCTION_TEMPERATURE:
        kind = KIND_TEMPERATURE;
        extra = uint8_t(row.unitIndex);
        break;
    case LIVE_FUNCTION_FAN:
        kind = KIND_FAN_SPEED;
        extra = uint8_t(row.pulsesPerRev);
        break;
    case LIVE_FUNCTION_FAN_POWER:
        // Fan power is a kind only on the 913; on other models it goes out as kind nothing.
        if (model == 913)
            kind = KIND_FAN_POWER;
        break;
    }
    out[0] = kind;
    if (kind == KIND_NOTHING) {
        // A slot with nothing ends right after its kind byte: 2 bytes of data, or 3 on the 913.
        packet.data_length = uint8_t(head + 1);
        return packet;
    }
    // *++out steps past the board byte, so the offsets below all stand one byte further on.
    if (model == 913)
        *++out = uint8_t(row.board);
    out[1] = uint8_t(row.sensor);
    out[2] = digitsByte(row.function, row.digitsIndex);
    out[3] = uint8_t(row.column);
    out[4] = uint8_t(row.row);
    out[5] = extra;
    // For example, a 913 temperature slot is 7, slot, kind 2, board, sensor, digits, column, row,
    // unit: 9 bytes. Other models drop the 7 and the board and send 7 bytes.
    packet.data_length = uint8_t(out + 6 - packet.data);
    return packet;
}
