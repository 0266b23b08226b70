/*
 * Builds the fan packets of both families and decodes their replies into one FanReply. The 761
 * family has its own commands: 0x11 for power, 0x1A for glitch, 0x10 for reporting, and 0x1B and
 * 0x1E to read back. Graphic models wrap everything in command 0x25, with the sub-command and
 * board first. decodeFanReply resets the reply and dispatches by family, and its has flags and
 * speedFans tell the caller which fields were filled. formatFanRpm turns a tach count and a tick
 * count into text.
 */
#include "fanpackets.h"

#include <QCoreApplication>

#include <algorithm>

enum
{
    FanPowerReplyMinLength = 4, // the powers of fans 1 to 4; the fail-safe bytes may follow
    FanStatusReplyMinLength = 13, // the 0x5E bytes read here: monitoring mask and glitch filters
    FanSpeedReportLength = 4,
    NodexSettingsReplyLength = 12,
    NodexSpeedsReplyLength = 14
};

// The fan controller's speed constant: RPM = scale / pulses per revolution x (tach - 3) / ticks.
static constexpr int64_t FanTachScale = 27692308;

// Each int is truncated to 8 bits and appended in order.
static hvPacket_t packetOf(uint8_t command, std::initializer_list<int> bytes)
{
    hvPacket_t packet;
    packet.command = command;
    for (int b : bytes)
        packet.data[packet.data_length++] = uint8_t(b);
    return packet;
}

QList<hvPacket_t> fanReadBackPackets(bool graphic, int board)
{
    if (graphic)
        return { packetOf(0x25, { NodexFanSettings, board }) };
    return { packetOf(0x1B, {}), packetOf(0x1E, {}) };
}

hvPacket_t fanPowerPacket(bool graphic, int board, const int power[FanCount])
{
    if (graphic)
        return packetOf(0x25, { NodexFanSettings, board, power[0], power[1], power[2], power[3] });
    return packetOf(0x11, { power[0], power[1], power[2], power[3] });
}

hvPacket_t fanGlitchPacket(bool graphic, int board, const int power[FanCount], const int glitch[FanCount],
    uint8_t failSafeMask, uint8_t failSafeTimeout)
{
    if (graphic)
        return packetOf(0x25,
            { NodexFanSettings, board, power[0], power[1], power[2], power[3], failSafeMask, failSafeTimeout,
                glitch[0], glitch[1], glitch[2], glitch[3] });
    return packetOf(0x1A, { glitch[0], glitch[1], glitch[2], glitch[3] });
}

hvPacket_t fanReportingPacket(const bool monitored[FanCount])
{
    int mask = 0;
    for (int k = 0; k < FanCount; ++k)
        if (monitored[k])
            mask |= 1 << k;
    return packetOf(0x10, { mask });
}

hvPacket_t fanSpeedPollPacket(int board)
{
    return packetOf(0x25, { NodexFanSpeeds, board });
}

static bool decodeGraphic(const hvPacket_t &packet, int board, FanReply *out)
{
    const uint8_t *d = packet.data;
    // The board is compared after truncation to 8 bits, as it was sent.
    if (packet.command != 0x65 || packet.data_length < 2 || d[1] != uint8_t(board))
        return false;
    if (d[0] == NodexFanSettings && packet.data_length == NodexSettingsReplyLength) {
        out->hasPower = out->hasGlitch = out->hasFailSafe = true;
        for (int k = 0; k < FanCount; ++k) {
            out->power[k] = d[2 + k];
            out->glitch[k] = d[8 + k];
        }
        out->failSafeMask = d[6];
        out->failSafeTimeout = d[7];
        return true;
    }
    if (d[0] == NodexFanSpeeds && packet.data_length == NodexSpeedsReplyLength) {
        for (int k = 0; k < FanCount; ++k) {
            out->tach[k] = d[2 + 3 * k];
            // Each fan takes 3 bytes, a tach count then 16 little-endian bits of ticks: fan 1 at
            // bytes 2-4 and fan 4 at 11-13, hence the length of 14.
            out->ticks[k] = d[3 + 3 * k] | (d[4 + 3 * k] << 8);
        }
        // All four fans carry a speed: mask 0x0F.
        out->speedFans = (1u << FanCount) - 1;
        return true;
    }
    return false;
}

static bool decode761(const hvPacket_t &packet, FanReply *out)
{
    const uint8_t *d = packet.data;
    switch (packet.command) {
    case 0x5B:
        if (packet.data_length < FanPowerReplyMinLength)
            return false;
        out->hasPower = true;
        for (int k = 0; k < FanCount; ++k)
            out->power[k] = d[k];
        return true;
    case 0x5E:
        if (packet.data_length < FanStatusReplyMinLength)
            return false;
        out->hasMonitoring = out->hasGlitch = true;
        for (int k = 0; k < FanCount; ++k) {
            // Bit k of byte 0 tells whether fan k + 1 is monitored.
            out->monitoring[k] = d[0] & (1 << k);
            // The glitch filters sit at bytes 9-12, which is why at least 13 bytes are required.
            out->glitch[k] = d[9 + k];
        }
        return true;
    case 0x81:
        // The fan index in byte 0 is checked before it indexes the arrays.
        if (packet.data_length != FanSpeedReportLength || d[0] >= FanCount)
            return false;
        out->speedFans = 1u << d[0];
        out->tach[d[0]] = d[1];
        out->ticks[d[0]] = d[2] | (d[3] << 8);
        return true;
    }
    return false;
}

bool decodeFanReply(const hvPacket_t &packet, bool graphic, int board, FanReply *out)
{
    *out = FanReply();
    return graphic ? decodeGraphic(packet, board, out) : decode761(packet, out);
}

QString formatFanRpm(int tach, int ticks, int pulsesPerRev)
{
    // A tach count of 2 or less means the fan is stopped; 3 would make the formula's factor zero,
    // so it reads as slow.
    if (tach <= 2)
        return QCoreApplication::translate("Fan761Dialog", "STOPPED");
    if (tach == 3)
        return QCoreApplication::translate("Fan761Dialog", "SLOW");
    // 255 is the controller's overflow; no ticks counted gives no speed either.
    if (tach >= 255 || ticks <= 0)
        return QStringLiteral("----");
    // Pulses are clamped to 1-32, which rules out division by zero; e.g. 2 pulses give 13846154,
    // tach 13 multiplies it by 10, and 30000 ticks give 4615 RPM.
    const int64_t quotient = FanTachScale / std::clamp(pulsesPerRev, 1, 32);
    const int64_t n = quotient * (tach - 3);
    return QCoreApplication::translate("Fan761Dialog", "%1 RPM").arg(double(n) / ticks, 0, 'f', 0);
}
