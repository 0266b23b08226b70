/*
 * Builds a sketch surface's single create command. Its size comes from the record's buffer size,
 * not from its properties, and it carries no further fields and no text.
 */
#include "objectcommands.h"

#include "hvgfxobject_sketch.h"

using namespace ObjectCommandParts;

QList<CommandSetEntry> buildSketchCommands(const HVGfxObject *object, QString *refused)
{
    const GfxObjectRecord &record = object->record;
    const auto &props = *static_cast<const SketchProps *>(record.typePart);
    return sizedCreateCommand(record, 0x2C, "new sketch surface (ID=%1)", props.options, record.bufferWidth,
        record.bufferHeight, QByteArray(), QByteArray(), "", refused);
}
