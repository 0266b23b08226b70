/*
 * Builds a video object's single create command: options without size, then start and end frame as
 * 16-bit values, the loop count as a byte, and the file name. Both frames are checked against the
 * 16-bit range before anything is built; a frame out of range fills the refusal text and leaves
 * the object out.
 */
#include "objectcommands.h"

#include "hvgfxobject_video.h"
#include "hvobjectlistmodel.h"

using namespace ObjectCommandParts;

namespace {

enum : uint8_t
{
    VideoCommand = 0x29,
    VideoCreate = 0
};

// The command carries 16-bit frame numbers; a new object's end frame, "no end", goes out as
// the highest of them.
constexpr int32_t LastSentFrame = 0xFFFF;

// Accepts 0 to 0xFFFF. Otherwise, when refused is not null, it writes a refusal that names the
// object's id, its type, the property and the value.
bool frameFits(int32_t frame, const GfxObjectRecord &record, const char *property, QString *refused)
{
    if (frame >= 0 && frame <= LastSentFrame)
        return true;
    if (refused)
        *refused = QStringLiteral("Object %1 (%2) was left out of the command set: its \"%3\" is %4, but "
                                  "only frames 0 to %5 can be sent.")
                       .arg(record.id)
                       .arg(HVObjectListModel::typeName(int(record.type)), QLatin1String(property))
                       .arg(frame)
                       .arg(LastSentFrame);
    return false;
}

} // namespace

QList<CommandSetEntry> buildVideoCommands(const HVGfxObject *object, QString *refused)
{
    const GfxObjectRecord &record = object->record;
    const auto &props = *static_cast<const VideoProps *>(record.typePart);
    // The no-end marker becomes 0xFFFF before the check, so it never counts as out of range.
    const int32_t endFrame = props.endFrame == GFX_VIDEO_NO_END_FRAME ? LastSentFrame : props.endFrame;
    if (!frameFits(props.startFrame, record, "Start Frame", refused)
        || !frameFits(endFrame, record, "End Frame", refused))
        return {};
    const QByteArray file = fileName(props.filename, sizeof props.filename);
    // Both frames already lie in 0 to 0xFFFF, so the int16_t casts keep their 16-bit patterns.
    QByteArray data = headerWithoutSize(record, VideoCreate, props.options)
        + values16({ int16_t(props.startFrame), int16_t(endFrame) }) + commandData({ props.loopCount });
    if (!appendText(data, file, record, "Filename", refused))
        return {};
    return { makeCommandEntry(
        comment("new video object (ID=%1, \"%2\")", record, file), VideoCommand, data) };
}
