// The entries of the console's command list for one model mask, built from the command
// catalogue. Each entry's item data is a catalogue row index, or a command code plus
// UnlistedCodeBase for a code offered without a catalogue row.
#ifndef COMMANDLIST_H
#define COMMANDLIST_H

#include <QList>
#include <QString>

#include <cstdint>

enum
{
    UnlistedCodeBase = 1000
};

struct CommandListEntry
{
    QString text;
    int itemData = 0;
};

// HV_MASK_NOT_IDENTIFIED lists the 64 plain codes.
QList<CommandListEntry> commandListEntries(uint32_t mask, bool allCommands);

// The command byte that an entry's item data stands for.
uint8_t commandForItemData(int itemData);

#endif
