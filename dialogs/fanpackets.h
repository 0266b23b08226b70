/* fanpackets.h - packets and replies of the fan dialog, and the speed text of one reading.

   The 761 family drives its own four fan connectors (0x11 power, 0x1A glitch filter, 0x10
   speed reporting, read back with 0x1B and 0x1E; speed reports 0x81). The graphic family
   drives the fans of a NODEX board through 0x25 sub-command 1 (settings) and 2 (speeds),
   answered by 0x65. Replies come from the module and are decoded only at their layout's
   length (the power read-back at least its four powers, as the fail-safe bytes may follow) and,
   for a board, only for the board asked. */
#ifndef FANPACKETS_H
#define FANPACKETS_H

#include <QList>
#include <QString>

#include <cstdint>

#include "hvpacket.h"

enum
{
    FanCount = 4
};

// Sub-commands of 0x25 that the fan dialog uses.
enum : uint8_t
{
    NodexFanSettings = 1,
    NodexFanSpeeds = 2
};

QList<hvPacket_t> fanReadBackPackets(bool graphic, int board);
hvPacket_t fanPowerPacket(bool graphic, int board, const int power[FanCount]);
// The graphic family's settings carry the powers and the fail-safe fan mask and time-out too.
hvPacket_t fanGlitchPacket(bool graphic, int board, const int power[FanCount], const int glitch[FanCount],
    uint8_t failSafeMask, uint8_t failSafeTimeout);
hvPacket_t fanReportingPacket(const bool monitored[FanCount]);
hvPacket_t fanSpeedPollPacket(int board);

// What one reply or report tells; fields without their flag are not in it.
struct FanReply
{
    bool hasPower = false;
    int power[FanCount] = {};
    bool hasGlitch = false;
    int glitch[FanCount] = {};
    bool hasMonitoring = false;
    bool monitoring[FanCount] = {};
    bool hasFailSafe = false;
    uint8_t failSafeMask = 0;
    uint8_t failSafeTimeout = 0;
    unsigned speedFans = 0; // bit k: tach[k] and ticks[k] hold a reading of fan k + 1
    int tach[FanCount] = {};
    int ticks[FanCount] = {};
};

bool decodeFanReply(const hvPacket_t &packet, bool graphic, int board, FanReply *out);

// The speed of one reading: tach count, 16-bit tick count, pulses per revolution (1 to 32).
QString formatFanRpm(int tach, int ticks, int pulsesPerRev);

#endif
