/*
 * Builds the Image's property table: six identity rows, option flags, three file names and
 * opacity, with no size, font or colour rows.
 */
#include "hvgfxobjecttable_image.h"

namespace {

// Retypes a text row as an image file row and keeps its size bound, so display and editing treat
// it as a path.
PropertyRow fileRow(PropertyRow row)
{
    row.kind = PropertyImageFile;
    return row;
}

} // namespace

HVGfxObjectTable_Image::HVGfxObjectTable_Image(QObject *parent, GfxObjectRecord *record, ImageProps *props)
    : HVGfxObjectTable(parent, record, props)
{
    // Without this flag, storeValue refuses every edit of the file rows.
    storesFilePaths = true;
    addIdentityRows("Image");
    // The file rows pass no length pointer, so only the NUL ends each stored path.
    rows << choiceRow(QStringLiteral("Option Flags"), PropertyFlags, &props->options, 4,
                      {QStringLiteral("Disabled"), QStringLiteral("Is Button"), QStringLiteral("Toggle Button"),
                       QStringLiteral("Start Down"), QStringLiteral("State Report")},
                      {GFX_IMAGE_DISABLED, GFX_IMAGE_IS_BUTTON, GFX_IMAGE_TOGGLE, GFX_IMAGE_START_DOWN,
                       GFX_IMAGE_STATE_REPORT},
                      31, true)
         << fileRow(textRow(QStringLiteral("Filename Up"), props->fileUp, nullptr, GFX_IMAGE_PATH_SIZE, true))
         << fileRow(textRow(QStringLiteral("Filename Down"), props->fileDown, nullptr, GFX_IMAGE_PATH_SIZE, true))
         << fileRow(textRow(QStringLiteral("Filename Disabled"), props->fileDisabled, nullptr, GFX_IMAGE_PATH_SIZE,
                            true))
         << opacityRow();
}
