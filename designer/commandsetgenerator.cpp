#include "commandsetgenerator.h"

#include "gfxttf.h"
#include "hvgfxobject.h"
#include "hvgfxobjects.h"
#include "hvgraphicsscene.h"
#include "objectcommands.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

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

// The style fields in the order of their display sub-commands 15 to 30.
struct StyleField
{
    uint8_t subCommand;
    const char *name;
    size_t offset;
    int size;
};

const StyleField styleFields[] = {
    { 15, "font slot", offsetof(StyleBlock, fontSlot), 1 },
    { 16, "font size", offsetof(StyleBlock, fontSize), 1 },
    { 17, "corner radius", offsetof(StyleBlock, cornerRadius), 1 },
    { 18, "opacity", offsetof(StyleBlock, opacity), 1 },
    { 19, "fill A color", offsetof(StyleBlock, fillA), 2 },
    { 20, "border A color", offsetof(StyleBlock, borderA), 2 },
    { 21, "control A color", offsetof(StyleBlock, controlA), 2 },
    { 22, "text A color", offsetof(StyleBlock, textA), 2 },
    { 23, "fill B color", offsetof(StyleBlock, fillB), 2 },
    { 24, "border B color", offsetof(StyleBlock, borderB), 2 },
    { 25, "control B color", offsetof(StyleBlock, controlB), 2 },
    { 26, "text B color", offsetof(StyleBlock, textB), 2 },
    { 27, "fill C color", offsetof(StyleBlock, fillC), 2 },
    { 28, "border C color", offsetof(StyleBlock, borderC), 2 },
    { 29, "control C color", offsetof(StyleBlock, controlC), 2 },
    { 30, "text C color", offsetof(StyleBlock, textC), 2 },
};

uint16_t fieldValue(const StyleBlock &style, const StyleField &field)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(&style) + field.offset;
    if (field.size == 1)
        return *bytes;
    uint16_t value;
    memcpy(&value, bytes, sizeof value);
    return value;
}

CommandSetEntry styleEntry(const QString &comment, const StyleField &field, ObjId_t id, uint16_t value)
{
    QByteArray data = commandData({ field.subCommand, id });
    if (field.size == 1)
        data.append(char(value));
    else
        CommandSetGenerator::appendU16(data, value);
    return CommandSetGenerator::makeCommandEntry(comment + QLatin1String(field.name), DisplayCommand, data);
}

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

    QList<HVGfxObject *> sorted = objects->designList;
    std::sort(sorted.begin(), sorted.end(),
        [](const HVGfxObject *a, const HVGfxObject *b) { return a->record.z < b->record.z; });
    for (const HVGfxObject *object : sorted) {
        if (!object->record.setUp)
            continue;
        QString refusal;
        entries += buildObjectCommands(object, &refusal);
        if (!refusal.isEmpty() && refused)
            refused->append(refusal);
    }

    if (objects->scene->manualFrameUpdates)
        entries << makeCommandEntry(
            QStringLiteral("flush display buffer"), DisplayCommand, commandData({ FlushDisplay }));
    return entries;
}

QList<CommandSetEntry> CommandSetGenerator::buildDisplaySetup() const
{
    const uint16_t background = objects->scene->backgroundColor;
    QByteArray colour = commandData({ BackgroundColour });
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

QList<CommandSetEntry> CommandSetGenerator::buildDefaultStyle()
{
    QList<CommandSetEntry> entries;
    for (const StyleField &field : styleFields)
        entries << styleEntry(
            QStringLiteral("default style: "), field, 0, fieldValue(gfxDefaultStyle, field));
    return entries;
}

QList<CommandSetEntry> CommandSetGenerator::buildFontSlotCommands(QStringList *refused)
{
    QList<CommandSetEntry> entries;
    for (uint8_t slot = 1; slot < GFXTTF_SLOT_COUNT; ++slot) {
        const char *name = gfxttf_SlotName(slot);
        if (!name || !*name)
            continue;
        const QByteArray path(name, qstrnlen(name, GFXTTF_NAME_SIZE));
        QByteArray load = commandData({ FontLoad, slot, 0 });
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
        entries << makeCommandEntry(
            QStringLiteral("close font in slot %1").arg(slot), FontCommand, commandData({ FontClose, slot }))
                << makeCommandEntry(
                       QStringLiteral("load font slot %1: %2").arg(slot).arg(QString::fromUtf8(path)),
                       FontCommand, load);
    }
    return entries;
}

QList<CommandSetEntry> CommandSetGenerator::buildObjectStyle(const HVGfxObject *object)
{
    const GfxObjectRecord &record = object->record;
    const QString comment = QStringLiteral("style obj %1: ").arg(record.id);
    QList<CommandSetEntry> entries;
    for (const StyleField &field : styleFields) {
        const uint16_t value = fieldValue(record.style, field);
        if (value != fieldValue(gfxDefaultStyle, field))
            entries << styleEntry(comment, field, record.id, value);
    }
    return entries;
}

CommandSetEntry CommandSetGenerator::makeCommandEntry(
    const QString &comment, uint8_t command, const QByteArray &data)
{
    Q_ASSERT(data.size() <= HV_PACKET_MAX_DATA);
    CommandSetEntry entry;
    entry.comment = comment;
    entry.command = command;
    entry.data_length = uint8_t(qMin<qsizetype>(data.size(), HV_PACKET_MAX_DATA));
    memcpy(entry.data, data.constData(), entry.data_length);
    entry.crc = packetCrc(&entry.command, uint16_t(entry.data_length + 2));
    return entry;
}

uint16_t CommandSetGenerator::commandCrc(const QByteArray &bytes)
{
    return packetCrc(bytes.constData(), uint16_t(bytes.size()));
}

void CommandSetGenerator::appendU16(QByteArray &bytes, uint16_t value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
}

namespace {

// command, length, data, CRC low and high of one entry.
QByteArray entryBytes(const CommandSetEntry &entry)
{
    QByteArray bytes(reinterpret_cast<const char *>(&entry.command), entry.data_length + 2);
    CommandSetGenerator::appendU16(bytes, entry.crc);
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
    if (hex)
        return QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'));
    return QStringLiteral("\\%1").arg(value, 3, 10, QLatin1Char('0'));
}
