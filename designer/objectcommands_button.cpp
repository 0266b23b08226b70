/*
 * Turns a button object into command-set entries: a create command that carries options, size and
 * the up-state text, plus one command each for the down-state and disabled-state texts. All three
 * payloads take their text before any entry is built, so if appendText refuses any one text, the
 * whole button is left out and an empty list comes back.
 */
#include "objectcommands.h"

#include "hvgfxobject_button.h"

using namespace ObjectCommandParts;

// ButtonCommand is the command of every entry; the other values tell the three payloads apart.
enum : uint8_t
{
    ButtonCommand = 0x2F,
    ButtonCreate = 0,
    ButtonDownText = 2,
    ButtonDisabledText = 3
};

QList<CommandSetEntry> buildButtonCommands(const HVGfxObject *object, QString *refused)
{
    const GfxObjectRecord &record = object->record;
    const auto &props = *static_cast<const ButtonProps *>(record.typePart);
    const QByteArray up = storedText(props.textUp, sizeof props.textUp, props.textUpLength);
    const QByteArray down = storedText(props.textDown, sizeof props.textDown, props.textDownLength);
    const QByteArray disabled
        = storedText(props.textDisabled, sizeof props.textDisabled, props.textDisabledLength);

    QByteArray create = headerWithSize(record, ButtonCreate, props.options, props.width, props.height);
    QByteArray downData = commandData({ ButtonDownText, record.id });
    QByteArray disabledData = commandData({ ButtonDisabledText, record.id });
    if (!appendText(create, up, record, "Text Up", refused)
        || !appendText(downData, down, record, "Text Down", refused)
        || !appendText(disabledData, disabled, record, "Text Disabled", refused))
        return {};

    QList<CommandSetEntry> entries;
    entries << makeCommandEntry(
        comment("new button object (ID=%1, \"%2\")", record, up), ButtonCommand, create);
    // A state with no text sends no command of its own.
    if (!down.isEmpty())
        entries << makeCommandEntry(
            comment("button down-state text (ID=%1)", record), ButtonCommand, downData);
    if (!disabled.isEmpty())
        entries << makeCommandEntry(
            comment("button disabled-state text (ID=%1)", record), ButtonCommand, disabledData);
    return entries;
}
