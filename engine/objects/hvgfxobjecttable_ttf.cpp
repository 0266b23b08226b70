/*
 * Builds the TrueType text object's property table: identity rows, a one-byte justification
 * choice, the text with its length byte, font slot and size from the record's style, then the text
 * colour and opacity.
 */
#include "hvgfxobjecttable_ttf.h"

namespace {

// The text's length is one byte: the row keeps the text to 255 bytes (and its NUL), so that the
// length always equals the stored text.
constexpr int32_t kTextRowSize = 256;
// Stops the build if GFX_TTF_TEXT_SIZE drops below 256, since the text row is told the field holds
// 256 bytes.
static_assert(kTextRowSize <= int32_t(GFX_TTF_TEXT_SIZE), "the row must fit the text field");

} // namespace

HVGfxObjectTable_TTF::HVGfxObjectTable_TTF(QObject *parent, GfxObjectRecord *record, TTFProps *props)
    : HVGfxObjectTable(parent, record, props)
{
    StyleBlock &style = record->style;
    addIdentityRows("TTF Text");
    // Each label stores a combined value. "UTF16 + Center" stores GFX_TTF_UTF16 | GFX_TTF_CENTER,
    // and "Justify Left" stores 0, so left means neither the centre bit nor the right bit is set.
    rows << choiceRow(QStringLiteral("Text Options"), PropertyChoice, &props->options, 1,
                      {QStringLiteral("Justify Left"), QStringLiteral("Justify Center"),
                       QStringLiteral("Justify Right"), QStringLiteral("UTF16 + Left"),
                       QStringLiteral("UTF16 + Center"), QStringLiteral("UTF16 + Right")},
                      {0, GFX_TTF_CENTER, GFX_TTF_RIGHT, GFX_TTF_UTF16, GFX_TTF_UTF16 | GFX_TTF_CENTER,
                       GFX_TTF_UTF16 | GFX_TTF_RIGHT},
                      0, true)
         << textRow(QStringLiteral("Text String"), props->text, &props->textLength, kTextRowSize, true)
         << numberRow(QStringLiteral("Font Slot"), PropertyU8, &style.fontSlot, 0, 15, true)
         << numberRow(QStringLiteral("Font Size"), PropertyU8, &style.fontSize, 4, 200, true)
         << colourRow(QStringLiteral("Text Color"), &style.textA)
         << opacityRow();
}
