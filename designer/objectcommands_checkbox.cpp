/*
 * Builds a checkbox's single create command through sizedCreateCommand: options and size, then the
 * start value as one byte, then its stored text, passed with "Text" as the property name.
 */
#include "objectcommands.h"

#include "hvgfxobject_checkbox.h"

using namespace ObjectCommandParts;

QList<CommandSetEntry> buildCheckboxCommands(const HVGfxObject *object, QString *refused)
{
    const GfxObjectRecord &record = object->record;
    const auto &props = *static_cast<const CheckboxProps *>(record.typePart);
    return sizedCreateCommand(record, 0x32, "new checkbox object (ID=%1)", props.options, props.width,
        props.height, commandData({ uint8_t(props.startValue) }),
        storedText(props.text, sizeof props.text, props.textLength), "Text", refused);
}
