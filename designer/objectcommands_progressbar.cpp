/*
 * Builds a progress bar's single create command through sizedCreateCommand: options and size, then
 * start, minimum and maximum as 16-bit values in that order, then the label text.
 */
#include "objectcommands.h"

#include "hvgfxobject_progressbar.h"

using namespace ObjectCommandParts;

QList<CommandSetEntry> buildProgressBarCommands(const HVGfxObject *object, QString *refused)
{
    const GfxObjectRecord &record = object->record;
    const auto &props = *static_cast<const ProgressBarProps *>(record.typePart);
    return sizedCreateCommand(record, 0x33, "new progress bar object (ID=%1)", props.options, props.width,
        props.height, values16({ props.startValue, props.minValue, props.maxValue }),
        storedText(props.label, sizeof props.label, props.labelLength), "Label Text", refused);
}
