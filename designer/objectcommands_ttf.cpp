/*
 * Builds a TTF text object's single create command: a header with options but no size, then the
 * text string. A refused text yields an empty list and no command.
 */
#include "objectcommands.h"

#include "hvgfxobject_ttf.h"

using namespace ObjectCommandParts;

enum : uint8_t
{
    TTFCommand = 0x2B,
    TTFCreate = 2
};

QList<CommandSetEntry> buildTTFCommands(const HVGfxObject *object, QString *refused)
{
    const GfxObjectRecord &record = object->record;
    const auto &props = *static_cast<const TTFProps *>(record.typePart);
    const QByteArray text = storedText(props.text, sizeof props.text, props.textLength);
    QByteArray data = headerWithoutSize(record, TTFCreate, props.options);
    if (!appendText(data, text, record, "Text String", refused))
        return {};
    return { makeCommandEntry(
        comment("new TTF text object (ID=%1, \"%2\")", record, text), TTFCommand, data) };
}
