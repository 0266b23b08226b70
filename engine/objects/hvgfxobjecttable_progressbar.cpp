/*
 * Builds the progress bar's property table by appending rows in order: identity rows, option
 * flags, start, minimum and maximum values, size, label text, font rows, ten style colours and
 * opacity. Each row points into the object's record, props or style, so the table reads and writes
 * those fields in place.
 */
#include "hvgfxobjecttable_progressbar.h"

HVGfxObjectTable_ProgressBar::HVGfxObjectTable_ProgressBar(QObject *parent, GfxObjectRecord *record,
                                                           ProgressBarProps *props)
    : HVGfxObjectTable(parent, record, props)
{
    // A reference, so the colour rows below point at this object's own style in its record, not at
    // a copy.
    StyleBlock &style = record->style;
    addIdentityRows("Progress Bar");
    // Stored in 4 bytes. Labels and flag values pair by position, so a new flag needs an entry in
    // both lists.
    rows << choiceRow(QStringLiteral("Option Flags"), PropertyFlags, &props->options, 4,
                      {QStringLiteral("Disabled"), QStringLiteral("No Background"), QStringLiteral("Is Percent"),
                       QStringLiteral("Value Left"), QStringLiteral("Value Right"), QStringLiteral("UTF16")},
                      {GFX_PROGRESSBAR_DISABLED, GFX_PROGRESSBAR_NO_BACKGROUND, GFX_PROGRESSBAR_IS_PERCENT,
                       GFX_PROGRESSBAR_VALUE_LEFT, GFX_PROGRESSBAR_VALUE_RIGHT, GFX_PROGRESSBAR_UTF16},
                      63, true)
         << valueRow(QStringLiteral("Start Value"), &props->startValue)
         << valueRow(QStringLiteral("Min Value"), &props->minValue)
         << valueRow(QStringLiteral("Max Value"), &props->maxValue);
    addSizeRows(&props->width, &props->height);
    rows << textRow(QStringLiteral("Label Text"), props->label, &props->labelLength, GFX_PROGRESSBAR_LABEL_SIZE, true);
    addFontRows();
    // Here the bar takes controlA and its background controlB; the slider uses these two the other
    // way round.
    addColourRows({{"Fill Color", &style.fillA},
                   {"Border Color", &style.borderA},
                   {"Label Color", &style.textA},
                   {"Value Color", &style.textB},
                   {"Bar Color", &style.controlA},
                   {"Bar BG Color", &style.controlB},
                   {"Disabled Fill", &style.fillC},
                   {"Disabled Border", &style.borderC},
                   {"Disabled Text", &style.textC},
                   {"Disabled Bar", &style.controlC}});
    rows << opacityRow();
}
