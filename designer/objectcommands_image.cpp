/*
 * Turns an image object into command-set entries: a create command with options but no size that
 * carries the up-state file name, plus one command each for the down-state and disabled-state file
 * names. Every file name is appended before any entry is built, so one refused name leaves the
 * whole image out.
 */
#include "objectcommands.h"

#include "hvgfxobject_image.h"

using namespace ObjectCommandParts;

// ImageCommand is the command of every entry; the other values tell the three payloads apart.
enum : uint8_t
{
    ImageCommand = 0x2A,
    ImageCreate = 0,
    ImageDown = 1,
    ImageDisabled = 2
};

QList<CommandSetEntry> buildImageCommands(const HVGfxObject *object, QString *refused)
{
    const GfxObjectRecord &record = object->record;
    const auto &props = *static_cast<const ImageProps *>(record.typePart);
    const QByteArray up = fileName(props.fileUp, sizeof props.fileUp);
    const QByteArray down = fileName(props.fileDown, sizeof props.fileDown);
    const QByteArray disabled = fileName(props.fileDisabled, sizeof props.fileDisabled);

    QByteArray create = headerWithoutSize(record, ImageCreate, props.options);
    QByteArray downData = commandData({ ImageDown, record.id });
    QByteArray disabledData = commandData({ ImageDisabled, record.id });
    if (!appendText(create, up, record, "Filename Up", refused)
        || !appendText(downData, down, record, "Filename Down", refused)
        || !appendText(disabledData, disabled, record, "Filename Disabled", refused))
        return {};

    QList<CommandSetEntry> entries;
    entries << makeCommandEntry(
        comment("new image object (ID=%1, \"%2\")", record, up), ImageCommand, create);
    // A state without a file name sends no command.
    if (!down.isEmpty())
        entries << makeCommandEntry(
            comment("image down-state (ID=%1, \"%2\")", record, down), ImageCommand, downData);
    if (!disabled.isEmpty())
        entries << makeCommandEntry(
            comment("image disabled-state (ID=%1, \"%2\")", record, disabled), ImageCommand, disabledData);
    return entries;
}
