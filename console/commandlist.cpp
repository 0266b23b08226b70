/*
 * Builds the console's command list for one model mask, in command code order. For an unidentified
 * module each of the codes 0 to 63 becomes an entry tagged with code plus UnlistedCodeBase.
 * Otherwise the catalogue rows that offeredCommandRows returns are walked in step with the codes,
 * and each row becomes an entry that carries its row index. commandForItemData maps either kind of
 * item data back to a command byte.
 */
#include "commandlist.h"

#include <QCoreApplication>

#include "commandtable.h"
#include "moduleversion.h"

// Translates in the "MainWindow" context.
static QString listText(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

QList<CommandListEntry> commandListEntries(uint32_t mask, bool allCommands)
{
    QList<CommandListEntry> entries;
    if (mask == HV_MASK_NOT_IDENTIFIED) {
        // Code 10, for example, reads "command 10 (0x0A)".
        for (int code = 0; code < 64; ++code)
            entries.append({ listText("command %1 (0x%2)")
                                 .arg(QString::number(code),
                                     QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'))),
                code + UnlistedCodeBase });
        return entries;
    }
    const QList<int> rows = offeredCommandRows(mask);
    // One pass over the rows serves every code, so the rows must come in ascending code order: a
    // row out of that order never matches and is left out.
    int next = 0;
    for (int code = 0; code < 64; ++code) {
        const int first = next;
        for (; next < rows.size() && commandTable[rows.at(next)].code == code; ++next) {
            const CommandInfo &info = commandTable[rows.at(next)];
            // For example, sub 3 of code 12 reads "-- 12,3 = name".
            if (info.sub == HV_COMMAND_PLAIN)
                entries.append({ listText("%1 = %2").arg(QString::number(code), info.name), rows.at(next) });
            else if (info.sub == HV_COMMAND_GROUP)
                entries.append({ info.name, rows.at(next) });
            else
                entries.append({ listText("-- %1,%2 = %3")
                                     .arg(QString::number(code), QString::number(info.sub), info.name),
                    rows.at(next) });
        }
        // A code with no catalogue row is listed only when all commands are asked for.
        if (next == first && allCommands)
            entries.append({ listText("%1 = unknown command").arg(code), code + UnlistedCodeBase });
    }
    return entries;
}

uint8_t commandForItemData(int itemData)
{
    // Item data 1012 gives command 12.
    if (itemData >= UnlistedCodeBase)
        return uint8_t(itemData - UnlistedCodeBase);
    if (itemData >= 0 && itemData < HV_COMMAND_TABLE_SIZE)
        return commandTable[itemData].code;
    // Negative item data, or data past the table but below UnlistedCodeBase, gives command 0.
    return 0;
}
