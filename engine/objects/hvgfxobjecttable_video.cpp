/*
 * Builds the Video's property table: identity rows, a single start-playing flag, the file name,
 * the loop count, the start and end frame, and opacity.
 */
#include "hvgfxobjecttable_video.h"

HVGfxObjectTable_Video::HVGfxObjectTable_Video(QObject *parent, GfxObjectRecord *record, VideoProps *props)
    : HVGfxObjectTable(parent, record, props)
{
    storesFilePaths = true;
    addIdentityRows("Video");
    // No length byte: the name lives only in its GFX_VIDEO_PATH_SIZE field. textRow builds it as
    // text, and its kind is then switched to PropertyVideoFile.
    PropertyRow filename = textRow(QStringLiteral("Filename"), props->filename, nullptr, GFX_VIDEO_PATH_SIZE, true);
    filename.kind = PropertyVideoFile;
    // Stored in 4 bytes, with one label paired to one flag value.
    rows << choiceRow(QStringLiteral("Option Flags"), PropertyFlags, &props->options, 4,
                      {QStringLiteral("Start Playing")}, {GFX_VIDEO_START_PLAYING}, 31)
         << filename
         << numberRow(QStringLiteral("Loop Count"), PropertyU8, &props->loopCount, 0, 255)
         << numberRow(QStringLiteral("Start Frame"), PropertyI32, &props->startFrame, 0, GFX_VIDEO_FRAME_MAX, true)
         << numberRow(QStringLiteral("End Frame"), PropertyI32, &props->endFrame, 0, GFX_VIDEO_FRAME_MAX, true)
         << opacityRow();
}
