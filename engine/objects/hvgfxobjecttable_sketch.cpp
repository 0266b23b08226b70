/*
 * Builds the sketch surface's property table one row at a time rather than through addIdentityRows
 * and addSizeRows. Its width and height rows edit the record's buffer size directly, and its only
 * colour is the style's fill.
 */
#include "hvgfxobjecttable_sketch.h"

// Width accepts 1 to 480 and height 1 to 128, so the largest surface this table allows is 480 x
// 128 pixels. The options choice is stored in 4 bytes.
HVGfxObjectTable_Sketch::HVGfxObjectTable_Sketch(QObject *parent, GfxObjectRecord *record, SketchProps *props)
    : HVGfxObjectTable(parent, record, props)
{
    // The third label has no value: choosing it stores nothing.
    rows << fixedTextRow(QStringLiteral("Object Type"), "Sketch Surface")
         << numberRow(QStringLiteral("ID Number"), PropertyId, &record->id, 1, 255)
         << choiceRow(QStringLiteral("Options"), PropertyChoice, &props->options, 4,
                      {QStringLiteral("None"), QStringLiteral("Fill with color"),
                       QStringLiteral("ARGB1555 color format")},
                      {GFX_SKETCH_NONE, GFX_SKETCH_FILL}, 0, true)
         << numberRow(QStringLiteral("X Coordinate"), PropertyCoordinate, &record->x, -5000, 5000)
         << numberRow(QStringLiteral("Y Coordinate"), PropertyCoordinate, &record->y, -5000, 5000)
         << numberRow(QStringLiteral("Width"), PropertyCoordinate, &record->bufferWidth, 1, 480, true)
         << numberRow(QStringLiteral("Height"), PropertyCoordinate, &record->bufferHeight, 1, 128, true)
         << numberRow(QStringLiteral("Z-Index"), PropertyZIndex, &record->z, 1, 255)
         << touchReportingRow()
         << colourRow(QStringLiteral("Fill Color"), &record->style.fillA, true)
         << opacityRow();
}
