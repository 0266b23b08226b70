#include "objectcommands.h"

#include "hvgfxobject_sketch.h"

using namespace ObjectCommandParts;

enum : uint8_t { SketchCommand = 0x2C, SketchCreate = 0 };

QList<CommandSetEntry> buildSketchCommands(const HVGfxObject *object, QString *)
{
    const GfxObjectRecord &record = object->record;
    const auto &props = *static_cast<const SketchProps *>(record.typePart);
    return {CommandSetGenerator::makeCommandEntry(
        comment("new sketch surface (ID=%1)", record), SketchCommand,
        headerWithSize(record, SketchCreate, props.options, record.bufferWidth, record.bufferHeight))};
}
