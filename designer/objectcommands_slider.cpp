#include "objectcommands.h"

#include "hvgfxobject_slider.h"

using namespace ObjectCommandParts;

enum : uint8_t { SliderCommand = 0x30, SliderCreate = 0 };

QList<CommandSetEntry> buildSliderCommands(const HVGfxObject *object, QString *refused)
{
    const GfxObjectRecord &record = object->record;
    const auto &props = *static_cast<const SliderProps *>(record.typePart);
    QByteArray data = headerWithSize(record, SliderCreate, props.options, props.width, props.height);
    CommandSetGenerator::appendU16(data, uint16_t(props.minValue));
    CommandSetGenerator::appendU16(data, uint16_t(props.maxValue));
    CommandSetGenerator::appendU16(data, uint16_t(props.startValue));
    if (!appendText(data, storedText(props.label, sizeof props.label, props.labelLength), record, "Label Text",
                    refused))
        return {};
    return {CommandSetGenerator::makeCommandEntry(comment("new slider object (ID=%1)", record), SliderCommand, data)};
}
