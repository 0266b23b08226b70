/*
 * Builds the byte payloads of object create commands: a shared header of ID, options, position,
 * optional size, Z and touch reporting, then each type's fields and any text, which is appended
 * only if it still fits in one packet. buildObjectCommands picks the builder by record type and
 * adds style entries after each non-image object that produced commands.
 */
#include "objectcommands.h"

#include "hvgfxobject.h"
#include "hvobjectlistmodel.h"

namespace ObjectCommandParts {

namespace {

    void appendHeaderStart(
        QByteArray &data, const GfxObjectRecord &record, uint8_t subCommand, uint32_t options)
    {
        // Single-byte fields take only the low byte, so options 0x1234 is sent as 0x34.
        data.append(char(subCommand));
        data.append(char(record.id));
        data.append(char(options & 0xFF));
        // Each coordinate is sent as its low 16 bits through appendU16.
        appendU16(data, uint16_t(record.x));
        appendU16(data, uint16_t(record.y));
    }

    // Z and touch reporting close both header forms, after width and height when these are
    // present.
    void appendHeaderEnd(QByteArray &data, const GfxObjectRecord &record)
    {
        data.append(char(record.z));
        data.append(char(record.touchReporting & 0xFF));
    }

} // namespace

QByteArray headerWithSize(
    const GfxObjectRecord &record, uint8_t subCommand, uint32_t options, uint32_t width, uint32_t height)
{
    QByteArray data;
    appendHeaderStart(data, record, subCommand, options);
    appendU16(data, uint16_t(width));
    appendU16(data, uint16_t(height));
    appendHeaderEnd(data, record);
    return data;
}

QByteArray headerWithoutSize(const GfxObjectRecord &record, uint8_t subCommand, uint32_t options)
{
    QByteArray data;
    appendHeaderStart(data, record, subCommand, options);
    appendHeaderEnd(data, record);
    return data;
}

bool appendText(QByteArray &data, const QByteArray &text, const GfxObjectRecord &record, const char *property,
    QString *refused)
{
    // Room is counted against the data already built, header and fields included; a text that
    // exactly fills it is still accepted.
    const qsizetype room = HV_PACKET_MAX_DATA - data.size();
    if (text.size() <= room) {
        data.append(text);
        return true;
    }
    // refused may be null; the text is still refused, only without a message.
    if (refused)
        *refused = QStringLiteral("Object %1 (%2) was left out of the command set: its \"%3\" is %4 bytes "
                                  "long, but only %5 bytes fit in its command.")
                       .arg(record.id)
                       .arg(HVObjectListModel::typeName(int(record.type)), QLatin1String(property))
                       .arg(text.size())
                       .arg(room);
    return false;
}

QList<CommandSetEntry> sizedCreateCommand(const GfxObjectRecord &record, uint8_t command, const char *comment,
    uint32_t options, uint32_t width, uint32_t height, const QByteArray &fields, const QByteArray &text,
    const char *property, QString *refused)
{
    // Sub-command 0 creates the object; the empty list returned on refusal lets the caller drop
    // the whole object.
    QByteArray data = headerWithSize(record, 0, options, width, height) + fields;
    if (!appendText(data, text, record, property, refused))
        return {};
    return { makeCommandEntry(
        ObjectCommandParts::comment(comment, record), command, data) };
}

QByteArray values16(std::initializer_list<int16_t> values)
{
    QByteArray bytes;
    // The cast keeps each value's bit pattern, so -1 is sent as 0xFFFF.
    for (int16_t value : values)
        appendU16(bytes, uint16_t(value));
    return bytes;
}

QByteArray storedText(const char *field, uint32_t fieldSize, uint8_t length)
{
    // The length byte is used only up to the field size: length 40 in a 32-byte field gives 32
    // bytes.
    return QByteArray(field, qMin<qsizetype>(length, fieldSize));
}

QByteArray fileName(const char *field, uint32_t fieldSize)
{
    // qstrnlen stops at the first zero or at min(fieldSize, 127), so an unterminated field still
    // ends.
    return QByteArray(field, qstrnlen(field, qMin<uint32_t>(fieldSize, 127)));
}

QString comment(const char *format, const GfxObjectRecord &record)
{
    return QString::fromLatin1(format).arg(record.id);
}

QString comment(const char *format, const GfxObjectRecord &record, const QByteArray &text)
{
    // The record's ID fills %1 first; the text then fills the lowest remaining marker, %2.
    return comment(format, record).arg(QString::fromUtf8(text));
}

} // namespace ObjectCommandParts

QList<CommandSetEntry> buildObjectCommands(const HVGfxObject *object, QString *refused)
{
    QList<CommandSetEntry> (*build)(const HVGfxObject *, QString *) = nullptr;
    switch (object->record.type) {
    case GFX_OBJ_TTF:
        build = buildTTFCommands;
        break;
    case GFX_OBJ_VIDEO:
        build = buildVideoCommands;
        break;
    case GFX_OBJ_IMAGE:
        build = buildImageCommands;
        break;
    case GFX_OBJ_SKETCH:
        build = buildSketchCommands;
        break;
    case GFX_OBJ_BUTTON:
        build = buildButtonCommands;
        break;
    case GFX_OBJ_SLIDER:
        build = buildSliderCommands;
        break;
    case GFX_OBJ_NUMEDIT:
        build = buildNumEditCommands;
        break;
    case GFX_OBJ_CHECKBOX:
        build = buildCheckboxCommands;
        break;
    case GFX_OBJ_PROGRESSBAR:
        build = buildProgressBarCommands;
        break;
    case GFX_OBJ_HISTOGRAM:
        build = buildHistogramCommands;
        break;
    default:
        // Unknown types produce no entries and leave *refused untouched.
        return {};
    }
    QList<CommandSetEntry> entries = build(object, refused);
    // Style entries follow only when the builder produced something, so a refused object sends
    // nothing; Image objects get no style entries.
    if (!entries.isEmpty() && object->record.type != GFX_OBJ_IMAGE)
        entries += buildObjectStyle(object);
    return entries;
}
