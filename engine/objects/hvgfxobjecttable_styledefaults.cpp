/*
 * Builds a property table over a bare style block. It has four one-byte number rows (font slot,
 * font size, corner radius, opacity), then twelve colours: fill, border, control and text for each
 * of the A, B and C sets.
 */
#include "hvgfxobjecttable_styledefaults.h"

// Null record: no object stands behind this table, only the style block passed on.
HVGfxObjectTable_StyleDefaults::HVGfxObjectTable_StyleDefaults(QObject *parent, StyleBlock *style)
    : HVGfxObjectTable(parent, nullptr, style)
{
    // Font slots run 0 to 15 and font sizes 4 to 200; radius and opacity take the whole byte
    // range.
    rows << numberRow(QStringLiteral("Font Slot"), PropertyU8, &style->fontSlot, 0, 15)
         << numberRow(QStringLiteral("Font Size"), PropertyU8, &style->fontSize, 4, 200)
         << numberRow(QStringLiteral("Corner Radius"), PropertyU8, &style->cornerRadius, 0, 255)
         << numberRow(QStringLiteral("Opacity"), PropertyU8, &style->opacity, 0, 255)
         << colourRow(QStringLiteral("Fill A Color"), &style->fillA)
         << colourRow(QStringLiteral("Border A Color"), &style->borderA)
         << colourRow(QStringLiteral("Control A Color"), &style->controlA)
         << colourRow(QStringLiteral("Text A Color"), &style->textA)
         << colourRow(QStringLiteral("Fill B Color"), &style->fillB)
         << colourRow(QStringLiteral("Border B Color"), &style->borderB)
         << colourRow(QStringLiteral("Control B Color"), &style->controlB)
         << colourRow(QStringLiteral("Text B Color"), &style->textB)
         << colourRow(QStringLiteral("Fill C Color"), &style->fillC)
         << colourRow(QStringLiteral("Border C Color"), &style->borderC)
         << colourRow(QStringLiteral("Control C Color"), &style->controlC)
         << colourRow(QStringLiteral("Text C Color"), &style->textC);
}
