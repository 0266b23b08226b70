#include "commandlist.h"

#include <QCoreApplication>

#include "commandtable.h"
#include "moduleversion.h"

static QString listText(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

QList<CommandListEntry> commandListEntries(uint32_t mask, bool allCommands)
{
    QList<CommandListEntry> entries;
    if (mask == HV_MASK_NOT_IDENTIFIED) {
        for (int code = 0; code < 64; ++code)
            entries.append({listText("command %1 (0x%2)")
                                .arg(QString::number(code), QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'))),
                            code + UnlistedCodeBase});
        return entries;
    }
    const uint32_t m = mask | HV_MASK_ALL_MODELS;
    for (int code = 0; code < 64; ++code) {
        int row = 0;
        while (commandTable[row].code != 0xFF && !(commandTable[row].code == code && (commandTable[row].modelMask & m)))
            ++row;
        const CommandInfo &info = commandTable[row];
        if (info.code == 0xFF) {
            if (allCommands)
                entries.append({listText("%1 = unknown command").arg(code), code + UnlistedCodeBase});
        } else if (info.sub == 0xFF) {
            entries.append({listText("%1 = %2").arg(QString::number(code), info.name), row});
        } else if (info.sub == 0xFE) {
            entries.append({info.name, row});
            for (int sub = row + 1; commandTable[sub].code != 0xFF && commandTable[sub].sub <= 0xFD; ++sub) {
                if (commandTable[sub].modelMask & m)
                    entries.append({listText("-- %1,%2 = %3")
                                        .arg(QString::number(code), QString::number(commandTable[sub].sub), commandTable[sub].name),
                                    sub});
            }
        }
    }
    return entries;
}

uint8_t commandForItemData(int itemData)
{
    if (itemData >= UnlistedCodeBase)
        return uint8_t(itemData - UnlistedCodeBase);
    return commandTable[itemData].code;
}
