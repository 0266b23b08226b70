/*
 * Builds a histogram's single create command through sizedCreateCommand, with its title as the
 * text.
 */
#include "objectcommands.h"

#include "hvgfxobject_histogram.h"

using namespace ObjectCommandParts;

QList<CommandSetEntry> buildHistogramCommands(const HVGfxObject *object, QString *refused)
{
    const GfxObjectRecord &record = object->record;
    const auto &props = *static_cast<const HistogramProps *>(record.typePart);
    // The field order is fixed: minimum and maximum as 16-bit values, then line thickness and
    // trace count as bytes.
    const QByteArray fields = values16({ props.minValue, props.maxValue })
        + commandData({ props.lineThickness, props.traceCount });
    return sizedCreateCommand(record, 0x34, "new histogram object (ID=%1)", props.options, props.width,
        props.height, fields, storedText(props.title, sizeof props.title, props.titleLength), "Title",
        refused);
}
