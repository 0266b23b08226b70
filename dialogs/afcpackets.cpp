/*
 * Builds the command 0x25 packets that query and set a board's automatic fan control, and checks
 * and reads its 0x65 replies. Every outgoing packet goes through boardPacket, which puts the
 * sub-command and the board number in the first two data bytes. A reply must first pass
 * afcReplySubCommand, because afcRecordFromReply reads bytes 2 to 7 without checking the length.
 * The text functions turn a record, a raw sensor reading or a power into the strings the dialog
 * shows, translated in the "AFCDialog" context.
 */
#include "afcpackets.h"

#include <QCoreApplication>

namespace {

// Lengths of the board's replies that the dialog takes.
enum
{
    SettingsReplyLength = 8, // sub-command, board, fan, options, sensor, target, minimum, maximum
    FanSettingsReplyLength = 12, // sub-command, board, four powers, fail-safe bytes, four glitch filters
    TemperatureReplyLength = 5 // sub-command, board, sensor, reading of 16 bits
};

// Translates in the "AFCDialog" context, so the strings marked with QT_TRANSLATE_NOOP in that
// context find their translations through it.
QString tr(const char *text)
{
    return QCoreApplication::translate("AFCDialog", text);
}

// Data byte 0 is the sub-command and byte 1 is the board truncated to 8 bits, then the bytes of
// rest in order; data_length counts them all, e.g. a settings query for fan 2 is {8, board, 2},
// length 3.
hvPacket_t boardPacket(uint8_t subCommand, int board, std::initializer_list<uint8_t> rest)
{
    hvPacket_t packet;
    packet.command = 0x25;
    packet.data[0] = subCommand;
    packet.data[1] = uint8_t(board);
    int at = 2;
    for (uint8_t byte : rest)
        packet.data[at++] = byte;
    packet.data_length = uint8_t(at);
    return packet;
}

} // namespace

hvPacket_t afcSettingsQuery(int board, int fan)
{
    return boardPacket(AFC_SUB_AUTO_FAN_CONTROL, board, {uint8_t(fan)});
}

hvPacket_t afcPowerQuery(int board)
{
    return boardPacket(AFC_SUB_FAN_SETTINGS, board, {});
}

hvPacket_t afcTemperatureQuery(int board, int sensor)
{
    return boardPacket(AFC_SUB_TEMPERATURE, board, {uint8_t(sensor)});
}

hvPacket_t afcSendChangesPacket(int board, int fan, const AfcEditorSettings &s)
{
    // With control off only the fan and a zero options byte follow, so the enabled bit is clear
    // and the four-byte packet turns control off.
    if (!s.enabled)
        return boardPacket(AFC_SUB_AUTO_FAN_CONTROL, board, {uint8_t(fan), 0});
    // Options byte: bit 0 enabled, bits 1-2 the minimum option, bits 4-7 responsiveness, bit 3
    // clear; e.g. minimumOption 1 and responsiveness 8 give 0x01 | 0x02 | 0x80 = 0x83.
    const uint8_t options = uint8_t(AFC_OPTION_ENABLED | ((s.minimumOption & 3) << 1)
        | ((s.responsiveness & 0xF) << 4));
    // The target goes out offset by 128, so 20 °C is sent as 148 and -10 °C as 118.
    return boardPacket(AFC_SUB_AUTO_FAN_CONTROL, board,
        {uint8_t(fan), options, uint8_t(s.sensor), uint8_t(s.target + 128), uint8_t(s.minimum),
            uint8_t(s.maximum)});
}

int afcReplySubCommand(const hvPacket_t &packet, int board)
{
    // A reply must carry command 0x65, hold at least the sub-command and board bytes, and name
    // this board; anything else is dropped.
    if (packet.command != 0x65 || packet.data_length < 2 || packet.data[1] != board)
        return -1;
    switch (packet.data[0]) {
    case AFC_SUB_AUTO_FAN_CONTROL:
        // Besides the exact length, the fan byte must be below AFC_FAN_COUNT, so a caller can use
        // it as a fan index.
        return (packet.data_length == SettingsReplyLength && packet.data[2] < AFC_FAN_COUNT)
            ? AFC_SUB_AUTO_FAN_CONTROL
            : -1;
    case AFC_SUB_FAN_SETTINGS:
        return packet.data_length == FanSettingsReplyLength ? AFC_SUB_FAN_SETTINGS : -1;
    case AFC_SUB_TEMPERATURE:
        return packet.data_length == TemperatureReplyLength ? AFC_SUB_TEMPERATURE : -1;
    default:
        return -1;
    }
}

AFCSettingsRecord afcRecordFromReply(const hvPacket_t &packet)
{
    AFCSettingsRecord record;
    record.fanNumber = packet.data[2];
    record.valid = 1;
    record.options = packet.data[3];
    record.sensorIndex = packet.data[4];
    record.targetTempPlus128 = packet.data[5];
    record.minPower = packet.data[6];
    record.maxPower = packet.data[7];
    // Responsiveness is the top nibble of the options byte, as afcSendChangesPacket packs it:
    // options 0x83 gives 8.
    record.responsiveness = uint8_t(record.options >> 4);
    return record;
}

QStringList afcSettingsTexts(const AFCSettingsRecord &record)
{
    static const char *const minimumOptions[4] = {
        QT_TRANSLATE_NOOP("AFCDialog", "min power used"),
        QT_TRANSLATE_NOOP("AFCDialog", "fan turns off"),
        QT_TRANSLATE_NOOP("AFCDialog", "invalid value"),
        QT_TRANSLATE_NOOP("AFCDialog", "invalid value"),
    };
    // Seven strings in row order. The target undoes the +128 offset (148 shows as 20 °C), and bits
    // 1-2 of the options pick the minimum text, where values 2 and 3 both read "invalid value".
    return {tr("Enabled"), tr("%1").arg(record.sensorIndex),
        tr("%1 °C").arg(int(record.targetTempPlus128) - 128), tr("%1 %").arg(record.minPower),
        tr("%1 %").arg(record.maxPower), tr(minimumOptions[(record.options >> 1) & 3]),
        tr("%1").arg(record.responsiveness)};
}

QString afcTemperatureText(uint8_t low, uint8_t high)
{
    static const char *const faults[4] = {
        nullptr,
        QT_TRANSLATE_NOOP("AFCDialog", "CRC fail"),
        QT_TRANSLATE_NOOP("AFCDialog", "no sensor"),
        QT_TRANSLATE_NOOP("AFCDialog", "no data"),
    };
    // The top two bits of the high byte are a status; 1 to 3 pick a fault text, and 0 never
    // reaches the null entry because it skips this branch.
    const int status = high >> 6;
    if (status != 0)
        return tr(faults[status]);
    // E.g. low 0x90, high 0x01 give 400, shown as 25.000 °C; low 0xF0, high 0x0F give 0xFF0, whose
    // bit 11 sign-extends it to -16, shown as -1.000 °C.
    int value = low | (high << 8);
    // Bit 11 is the sign of the sensor's 12-bit value.
    if (value & 0x800)
        value = int16_t(uint16_t(value | 0xF000));
    return tr("%1 °C").arg(value * 0.0625, 0, 'f', 3);
}

QString afcPowerText(uint8_t percent)
{
    return tr("%1 %").arg(percent);
}
