/* commandtable.h - the catalogue of the module's packet commands: for every command code, and
   for every sub-command of the grouped codes, the rows that name it, say which models it
   applies to and describe its request data.

   Rows are sorted by code; rows of one code are alternatives for model families, the first
   that applies wins. A group is a head row (sub 0xFE) followed by its sub-command rows. The
   last row is the terminator (code 0xFF), where every search ends. */
#ifndef COMMANDTABLE_H
#define COMMANDTABLE_H

#include <cstdint>

#include <QList>
#include <QString>

enum : uint8_t
{
    HV_COMMAND_PLAIN = 0xFF, // sub value of a command without sub-commands
    HV_COMMAND_GROUP = 0xFE, // sub value of a group head
    HV_COMMAND_END = 0xFF // code of the terminator row
};

enum
{
    HV_COMMAND_TABLE_SIZE = 189
};

struct CommandInfo
{
    uint8_t code;
    uint8_t sub;
    uint32_t modelMask;
    QString name;
    QString description;
};

extern const CommandInfo commandTable[HV_COMMAND_TABLE_SIZE];

// Confirmation bytes of the restart command (0x05), one group per action; the module firmware
// defines the values.
constexpr uint8_t HV_RESTART_MODULE_REBOOT[3] = { 8, 18, 99 };
constexpr uint8_t HV_RESTART_HOST_RESET[3] = { 12, 28, 97 };
constexpr uint8_t HV_RESTART_HOST_POWER_OFF[3] = { 3, 11, 95 };
constexpr uint8_t HV_RESTART_SOFT_REBOOT[3] = { 8, 25, 48 };
constexpr uint8_t HV_RESTART_SETTINGS_RESET[3] = { 10, 8, 98 };
constexpr uint8_t HV_RESTART_BOOTLOADER[3] = { 18, 68, 151 };

// Whether a row applies to a module of the given model mask (mask bit 0x4 stands for every
// model).
bool commandApplies(const CommandInfo *row, uint32_t moduleMask);

// Indexes of the rows offered to a module, in the order a command list shows them: for each
// code the first row that applies and, for a group head, its sub-command rows that apply.
QList<int> offeredCommandRows(uint32_t moduleMask);

#endif
