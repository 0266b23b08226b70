/*
 * Builds a number-edit object's single create command: options and size, then minimum, maximum and
 * start value as 16-bit values, then the label text.
 */
#include "objectcommands.h"

#include "hvgfxobject_numedit.h"

using namespace ObjectCommandParts;

enum : uint8_t { NumEditCommand = 0x31, NumEditCreate = 0 };

QList<CommandSetEntry> buildNumEditCommands(const HVGfxObject *object, QString *refused)
{
    const GfxObjectRecord &record = object->record;
    const auto &props = *static_cast<const NumEditProps *>(record.typePart);
    QByteArray data = headerWithSize(record, NumEditCreate, props.options, props.width, props.height);
    // The casts keep the low 16 bits, so a negative value goes out in two's complement; for
    // example, -1 goes out as 0xFFFF.
    CommandSetGenerator::appendU16(data, uint16_t(props.minValue));
    CommandSetGenerator::appendU16(data, uint16_t(props.maxValue));
    CommandSetGenerator::appendU16(data, uint16_t(props.startValue));
    if (!appendText(data, storedText(props.label, sizeof props.label, props.labelLength), record, "Label Text",
                    refused))
        return {};
    return {CommandSetGenerator::makeCommandEntry(comment("new number-edit object (ID=%1)", record), NumEditCommand,
                                                  data)};
}
