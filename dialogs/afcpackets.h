/* afcpackets.h - the automatic fan control packets of a NODEX board (sub-commands 8, 1 and 4 of
   command 0x25): queries, "Send Changes" packets, reply checks and the status texts. Replies come
   from the module and are not trusted: each is checked for its board, length and fan. */
#ifndef AFCPACKETS_H
#define AFCPACKETS_H

#include <QString>
#include <QStringList>

#include <cstdint>

#include "hvpacket.h"

enum
{
    AFC_FAN_COUNT = 4,
    AFC_SUB_FAN_SETTINGS = 1,
    AFC_SUB_TEMPERATURE = 4,
    AFC_SUB_AUTO_FAN_CONTROL = 8,
    AFC_OPTION_ENABLED = 0x01
};

// The settings of one fan as last received.
struct AFCSettingsRecord
{
    uint8_t fanNumber = 0;
    uint8_t valid = 0;
    uint8_t options = 0;
    uint8_t sensorIndex = 0;
    uint8_t targetTempPlus128 = 0;
    uint8_t minPower = 0;
    uint8_t maxPower = 0;
    uint8_t responsiveness = 0;
};

// What the configuration editor holds when "Send Changes To Module" is pressed.
struct AfcEditorSettings
{
    bool enabled = false;
    int sensor = 0;
    int target = 20;
    int minimum = 0;
    int maximum = 100;
    int minimumOption = 0;
    int responsiveness = 8;
};

hvPacket_t afcSettingsQuery(int board, int fan);
hvPacket_t afcPowerQuery(int board);
hvPacket_t afcTemperatureQuery(int board, int sensor);
// The settings write while control is on, else the 4-byte control-off packet.
hvPacket_t afcSendChangesPacket(int board, int fan, const AfcEditorSettings &settings);

// The sub-command of a reply this dialog takes for the board, or -1 for one it drops.
int afcReplySubCommand(const hvPacket_t &packet, int board);
// The record of a sub-command 8 reply that afcReplySubCommand accepted.
AFCSettingsRecord afcRecordFromReply(const hvPacket_t &packet);

// Rows 0 to 6 of a fan's column while its control is enabled.
QStringList afcSettingsTexts(const AFCSettingsRecord &record);
// A sensor reading: two status bits over a 12-bit signed value in 1/16 degree.
QString afcTemperatureText(uint8_t low, uint8_t high);
QString afcPowerText(uint8_t percent);

#endif
