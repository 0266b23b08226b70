/*
 * Builds single command entries from a command byte and its data, with a CRC over the command,
 * length and data bytes, and derives style commands from a table of style fields. Each table row
 * gives a field's display sub-command, its name for the comment, and where and how wide it lies in
 * StyleBlock. fieldValue reads a field through its row, and styleEntry turns that value into one
 * display command. buildDefaultStyle emits every field of the default style for id 0, while
 * buildObjectStyle emits only the fields in which an object differs from the default.
 */
#include "commandsetentry.h"

#include "hvgfxobject.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr uint8_t DisplayCommand = 0x28;

// The style fields in the order of their display sub-commands 15 to 30.
struct StyleField
{
    uint8_t subCommand;
    const char *name;
    size_t offset;
    int size;
};

// The row order sets the order of the style commands in both style lists; size 1 fields go out as
// one byte, size 2 fields as two bytes, low byte first.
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

// Reads the field at its byte offset; a one-byte field widens to uint16_t, and a two-byte field is
// copied with memcpy, so its offset need not be aligned, in host byte order.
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
    // The data is sub-command, object id, then the value; field 19 for id 3 with value 0x1234
    // gives bytes 19, 3, 0x34, 0x12.
    QByteArray data = commandData({ field.subCommand, id });
    if (field.size == 1)
        data.append(char(value));
    else
        appendU16(data, value);
    return makeCommandEntry(comment + QLatin1String(field.name), DisplayCommand, data);
}

} // namespace

CommandSetEntry makeCommandEntry(const QString &comment, uint8_t command, const QByteArray &data)
{
    // The assert acts only in debug builds; in release builds the length is clamped to
    // HV_PACKET_MAX_DATA, so the memcpy stays inside entry.data.
    Q_ASSERT(data.size() <= HV_PACKET_MAX_DATA);
    CommandSetEntry entry;
    entry.comment = comment;
    entry.command = command;
    entry.data_length = uint8_t(qMin<qsizetype>(data.size(), HV_PACKET_MAX_DATA));
    memcpy(entry.data, data.constData(), entry.data_length);
    // The CRC runs from command through data_length and the data, as they lie together in the
    // packet record; 3 data bytes give a CRC over 5 bytes.
    entry.crc = packetCrc(&entry.command, uint16_t(entry.data_length + 2));
    return entry;
}

uint16_t commandCrc(const QByteArray &bytes)
{
    return packetCrc(bytes.constData(), uint16_t(bytes.size()));
}

void appendU16(QByteArray &bytes, uint16_t value)
{
    // Little-endian: 0x1234 appends 0x34 then 0x12.
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
}

QList<CommandSetEntry> buildDefaultStyle()
{
    QList<CommandSetEntry> entries;
    for (const StyleField &field : styleFields)
        entries << styleEntry(
            QStringLiteral("default style: "), field, 0, fieldValue(gfxDefaultStyle, field));
    return entries;
}

QList<CommandSetEntry> buildObjectStyle(const HVGfxObject *object)
{
    const GfxObjectRecord &record = object->record;
    const QString comment = QStringLiteral("style obj %1: ").arg(record.id);
    QList<CommandSetEntry> entries;
    for (const StyleField &field : styleFields) {
        const uint16_t value = fieldValue(record.style, field);
        // An object whose style equals the default in every field yields no entries.
        if (value != fieldValue(gfxDefaultStyle, field))
            entries << styleEntry(comment, field, record.id, value);
    }
    return entries;
}
