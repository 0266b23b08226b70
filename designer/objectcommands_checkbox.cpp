#include "objectcommands.h"

#include "hvgfxobject_checkbox.h"

using namespace ObjectCommandParts;

enum : uint8_t { CheckboxCommand = 0x32, CheckboxCreate = 0 };

QList<CommandSetEntry> buildCheckboxCommands(const HVGfxObject *object, QString *refused)
{
    const GfxObjectRecord &record = object->record;
    const auto &props = *static_cast<const CheckboxProps *>(record.typePart);
    QByteArray data = headerWithSize(record, CheckboxCreate, props.options, props.width, props.height);
    data.append(char(props.startValue & 0xFF));
    if (!appendText(data, storedText(props.text, sizeof props.text, props.textLength), record, "Text", refused))
        return {};
    return {CommandSetGenerator::makeCommandEntry(comment("new checkbox object (ID=%1)", record), CheckboxCommand,
                                                  data)};
}
