/*
 * Assembles the command set in a fixed order. It starts with clear display and background colour,
 * plus manual frame updates when enabled, then the default style and a close and load pair per
 * named font slot. Each set-up object follows in rising Z order, and a final flush is added when
 * manual frame updates are on. Anything that does not fit in one command is reported as a line in
 * refused instead of being emitted. The static helpers serialise entries as raw bytes, hex text or
 * escaped text, each entry being its command, length, data and two CRC bytes.
 */
#include "commandsetgenerator.h"

#include "gfxttf.h"
#include "hvgfxobject.h"
#include "hvgfxobjects.h"
#include "hvgraphicsscene.h"
#include "objectcommands.h"

#include <algorithm>

namespace {

enum : uint8_t
{
    ClearDisplayCommand = 0x06,
    DisplayCommand = 0x28,
    FontCommand = 0x2B,
    ManualFrameUpdates = 0,
    FlushDisplay = 1,
    BackgroundColour = 2,
    FontLoad = 0,
    FontClose = 1
};

} // namespace

CommandSetGenerator::CommandSetGenerator(const HVGfxObjects *objects)
    : objects(objects)
{
}

QList<CommandSetEntry> CommandSetGenerator::buildCommandSet(QStringList *refused) const
{
    QList<CommandSetEntry> entries = buildDisplaySetup();
    entries += buildDefaultStyle();
    entries += buildFontSlotCommands(refused);

    // Sorting a copy leaves designList in its own order; std::sort is not stable, so objects with
    // equal z may come out in any order among themselves.
    QList<HVGfxObject *> sorted = objects->designList;
    std::sort(sorted.begin(), sorted.end(),
        [](const HVGfxObject *a, const HVGfxObject *b) { return a->record.z < b->record.z; });
    for (const HVGfxObject *object : sorted) {
        // Objects that are not set up produce no commands.
        if (!object->record.setUp)
            continue;
        QString refusal;
        entries += buildObjectCommands(object, &refusal);
        // A refusal is only kept when the caller passed a list; otherwise it is dropped silently.
        if (!refusal.isEmpty() && refused)
            refused->append(refusal);
    }

    // The flush follows every object command, so it is the last entry of the set.
    if (objects->scene->manualFrameUpdates)
        entries << makeCommandEntry(
            QStringLiteral("flush display buffer"), DisplayCommand, commandData({ FlushDisplay }));
    return entries;
}

QList<CommandSetEntry> CommandSetGenerator::buildDisplaySetup() const
{
    const uint16_t background = objects->scene->backgroundColor;
    QByteArray colour = commandData({ BackgroundColour });
    // The colour data is sub-command 2 followed by the colour low byte then high byte; the comment
    // shows it as four hex digits, 0x00ff as "#00ff".
    appendU16(colour, background);

    QList<CommandSetEntry> entries;
    entries << makeCommandEntry(QStringLiteral("clear display"), ClearDisplayCommand, QByteArray())
            << makeCommandEntry(
                   QStringLiteral("set background color (#%1)").arg(background, 4, 16, QLatin1Char('0')),
                   DisplayCommand, colour);
    if (objects->scene->manualFrameUpdates)
        entries << makeCommandEntry(QStringLiteral("enable manual frame updates"), DisplayCommand,
            commandData({ ManualFrameUpdates, 1 }));
    return entries;
}

QList<CommandSetEntry> CommandSetGenerator::buildFontSlotCommands(QStringList *refused)
{
    QList<CommandSetEntry> entries;
    // Slot 0 is never loaded or closed; the loop covers slots 1 to GFXTTF_SLOT_COUNT - 1.
    for (uint8_t slot = 1; slot < GFXTTF_SLOT_COUNT; ++slot) {
        const char *name = gfxttf_SlotName(slot);
        if (!name || !*name)
            continue;
        // qstrnlen stops at GFXTTF_NAME_SIZE, so a name that fills the field without a terminator
        // is not read past its end.
        const QByteArray path(name, qstrnlen(name, GFXTTF_NAME_SIZE));
        QByteArray load = commandData({ FontLoad, slot, 0 });
        // The load data already holds sub-command, slot and 0, so with 124 data bytes a path may
        // be at most 121 bytes long.
        if (path.size() > HV_PACKET_MAX_DATA - load.size()) {
            if (refused)
                refused->append(
                    QStringLiteral("Font slot %1 was left out of the command set: its file name is %2 "
                                   "bytes long, but only %3 bytes fit in its command.")
                        .arg(slot)
                        .arg(path.size())
                        .arg(HV_PACKET_MAX_DATA - load.size()));
            continue;
        }
        load.append(path);
        // For each slot the close command comes before the load command.
        entries << makeCommandEntry(
            QStringLiteral("close font in slot %1").arg(slot), FontCommand, commandData({ FontClose, slot }))
                << makeCommandEntry(
                       QStringLiteral("load font slot %1: %2").arg(slot).arg(QString::fromUtf8(path)),
                       FontCommand, load);
    }
    return entries;
}

namespace {

// command, length, data, CRC low and high of one entry.
QByteArray entryBytes(const CommandSetEntry &entry)
{
    // Reads data_length + 2 bytes from command (command, length, data), then appends the CRC low
    // byte first; 3 data bytes give 7 bytes.
    QByteArray bytes(reinterpret_cast<const char *>(&entry.command), entry.data_length + 2);
    appendU16(bytes, entry.crc);
    return bytes;
}

QString commentLine(const CommandSetEntry &entry)
{
    return QLatin1String("# ") + entry.comment + QLatin1Char('\n');
}

} // namespace

QByteArray CommandSetGenerator::rawCommandBytes(const QList<CommandSetEntry> &entries)
{
    QByteArray bytes;
    for (const CommandSetEntry &entry : entries)
        bytes += entryBytes(entry);
    return bytes;
}

QString CommandSetGenerator::formatRawText(const QList<CommandSetEntry> &entries, bool withComments)
{
    if (!withComments)
        return QString::fromLatin1(rawCommandBytes(entries).toHex(' '));
    QString text;
    for (const CommandSetEntry &entry : entries)
        text += commentLine(entry) + QString::fromLatin1(entryBytes(entry).toHex(' ')) + QLatin1Char('\n');
    return text;
}

QString CommandSetGenerator::formatCommandText(
    const QList<CommandSetEntry> &entries, bool hex, bool withComments)
{
    QString text;
    for (const CommandSetEntry &entry : entries) {
        if (withComments)
            text += commentLine(entry);
        for (char byte : entryBytes(entry))
            text += formatCommandByte(uint8_t(byte), hex);
        text += QLatin1Char('\n');
    }
    return text;
}

QString CommandSetGenerator::formatCommandByte(uint8_t value, bool hex)
{
    // A value of 6 gives "\x06" in hex and "\006" in decimal; 255 gives "\xff" or "\255".
    if (hex)
        return QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'));
    return QStringLiteral("\\%1").arg(value, 3, 10, QLatin1Char('0'));
}
