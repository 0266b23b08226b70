/*
 * Builds the NumEdit's property table. After six identity rows come option flags, minimum, maximum
 * and start value, size, label text, font rows, nine colours and opacity. Each row points into the
 * record's style or the NumEditProps.
 */
#include "hvgfxobjecttable_numedit.h"

HVGfxObjectTable_NumEdit::HVGfxObjectTable_NumEdit(QObject *parent, GfxObjectRecord *record, NumEditProps *props)
    : HVGfxObjectTable(parent, record, props)
{
    StyleBlock &style = record->style;
    addIdentityRows("NumEdit");
    // Min, max and start value are each checked only over the whole int16 range, so a start value
    // outside the minimum and maximum is still stored.
    rows << choiceRow(QStringLiteral("Option Flags"), PropertyFlags, &props->options, 4,
                      {QStringLiteral("Disabled"), QStringLiteral("No Background"), QStringLiteral("Label Right"),
                       QStringLiteral("Is Percent"), QStringLiteral("UTF16"), QStringLiteral("Value Report")},
                      {GFX_NUMEDIT_DISABLED, GFX_NUMEDIT_NO_BACKGROUND, GFX_NUMEDIT_LABEL_RIGHT,
                       GFX_NUMEDIT_IS_PERCENT, GFX_NUMEDIT_UTF16, GFX_NUMEDIT_VALUE_REPORT},
                      63, true)
         << valueRow(QStringLiteral("Min Value"), &props->minValue)
         << valueRow(QStringLiteral("Max Value"), &props->maxValue)
         << valueRow(QStringLiteral("Start Value"), &props->startValue);
    addSizeRows(&props->width, &props->height);
    rows << textRow(QStringLiteral("Label Text"), props->label, &props->labelLength, GFX_NUMEDIT_LABEL_SIZE, true);
    addFontRows();
    // The normal look uses the A slots plus text B for the value, and the disabled look uses the C
    // slots.
    addColourRows({{"Fill Color", &style.fillA},
                   {"Border Color", &style.borderA},
                   {"Label Color", &style.textA},
                   {"Value Color", &style.textB},
                   {"Button Color", &style.controlA},
                   {"Disabled Fill", &style.fillC},
                   {"Disabled Border", &style.borderC},
                   {"Disabled Text", &style.textC},
                   {"Disabled Button", &style.controlC}});
    rows << opacityRow();
}
