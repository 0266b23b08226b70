#include "objectcommands.h"

#include "hvgfxobject_progressbar.h"

using namespace ObjectCommandParts;

enum : uint8_t { ProgressBarCommand = 0x33, ProgressBarCreate = 0 };

QList<CommandSetEntry> buildProgressBarCommands(const HVGfxObject *object, QString *refused)
{
    const GfxObjectRecord &record = object->record;
    const auto &props = *static_cast<const ProgressBarProps *>(record.typePart);
    QByteArray data = headerWithSize(record, ProgressBarCreate, props.options, props.width, props.height);
    CommandSetGenerator::appendU16(data, uint16_t(props.startValue));
    CommandSetGenerator::appendU16(data, uint16_t(props.minValue));
    CommandSetGenerator::appendU16(data, uint16_t(props.maxValue));
    if (!appendText(data, storedText(props.label, sizeof props.label, props.labelLength), record, "Label Text",
                    refused))
        return {};
    return {CommandSetGenerator::makeCommandEntry(comment("new progress bar object (ID=%1)", record),
                                                  ProgressBarCommand, data)};
}
