#include "objectcommands.h"

#include "hvgfxobject_histogram.h"

using namespace ObjectCommandParts;

enum : uint8_t { HistogramCommand = 0x34, HistogramCreate = 0 };

QList<CommandSetEntry> buildHistogramCommands(const HVGfxObject *object, QString *refused)
{
    const GfxObjectRecord &record = object->record;
    const auto &props = *static_cast<const HistogramProps *>(record.typePart);
    QByteArray data = headerWithSize(record, HistogramCreate, props.options, props.width, props.height);
    CommandSetGenerator::appendU16(data, uint16_t(props.minValue));
    CommandSetGenerator::appendU16(data, uint16_t(props.maxValue));
    data.append(char(props.lineThickness));
    data.append(char(props.traceCount));
    if (!appendText(data, storedText(props.title, sizeof props.title, props.titleLength), record, "Title", refused))
        return {};
    return {CommandSetGenerator::makeCommandEntry(comment("new histogram object (ID=%1)", record), HistogramCommand,
                                                  data)};
}
