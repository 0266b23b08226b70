/*
 * Builds a slider's single create command through sizedCreateCommand: options and size, then
 * minimum, maximum and start value as 16-bit values, then the label text.
 */
#include "objectcommands.h"

#include "hvgfxobject_slider.h"

using namespace ObjectCommandParts;

QList<CommandSetEntry> buildSliderCommands(const HVGfxObject *object, QString *refused)
{
    const GfxObjectRecord &record = object->record;
    const auto &props = *static_cast<const SliderProps *>(record.typePart);
    return sizedCreateCommand(record, 0x30, "new slider object (ID=%1)", props.options, props.width,
        props.height, values16({ props.minValue, props.maxValue, props.startValue }),
        storedText(props.label, sizeof props.label, props.labelLength), "Label Text", refused);
}
