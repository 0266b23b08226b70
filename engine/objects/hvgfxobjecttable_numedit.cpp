#include "hvgfxobjecttable_numedit.h"

HVGfxObjectTable_NumEdit::HVGfxObjectTable_NumEdit(QObject *parent, GfxObjectRecord *record, NumEditProps *props)
    : HVGfxObjectTable(parent, record, props)
{
    StyleBlock &style = record->style;
    addIdentityRows("NumEdit");
    rows << choiceRow(QStringLiteral("Option Flags"), PropertyFlags, &props->options, 4,
                      {QStringLiteral("Disabled"), QStringLiteral("No Background"), QStringLiteral("Label Right"),
                       QStringLiteral("Is Percent"), QStringLiteral("UTF16"), QStringLiteral("Value Report")},
                      {GFX_NUMEDIT_DISABLED, GFX_NUMEDIT_NO_BACKGROUND, GFX_NUMEDIT_LABEL_RIGHT,
                       GFX_NUMEDIT_IS_PERCENT, GFX_NUMEDIT_UTF16, GFX_NUMEDIT_VALUE_REPORT},
                      63, true)
         << numberRow(QStringLiteral("Min Value"), PropertyI16, &props->minValue, -32768, 32767, true)
         << numberRow(QStringLiteral("Max Value"), PropertyI16, &props->maxValue, -32768, 32767, true)
         << numberRow(QStringLiteral("Start Value"), PropertyI16, &props->startValue, -32768, 32767, true)
         << numberRow(QStringLiteral("Width"), PropertyU16, &props->width, 1, 480, true)
         << numberRow(QStringLiteral("Height"), PropertyU16, &props->height, 1, 128, true)
         << textRow(QStringLiteral("Label Text"), props->label, &props->labelLength, GFX_NUMEDIT_LABEL_SIZE, true)
         << numberRow(QStringLiteral("Font Slot"), PropertyU8, &style.fontSlot, 0, 15, true)
         << numberRow(QStringLiteral("Font Size"), PropertyU8, &style.fontSize, 4, 200, true)
         << numberRow(QStringLiteral("Corner Radius"), PropertyU8, &style.cornerRadius, 0, 100, true)
         << colourRow(QStringLiteral("Fill Color"), &style.fillA, true)
         << colourRow(QStringLiteral("Border Color"), &style.borderA, true)
         << colourRow(QStringLiteral("Label Color"), &style.textA, true)
         << colourRow(QStringLiteral("Value Color"), &style.textB, true)
         << colourRow(QStringLiteral("Button Color"), &style.controlA, true)
         << colourRow(QStringLiteral("Disabled Fill"), &style.fillC, true)
         << colourRow(QStringLiteral("Disabled Border"), &style.borderC, true)
         << colourRow(QStringLiteral("Disabled Text"), &style.textC, true)
         << colourRow(QStringLiteral("Disabled Button"), &style.controlC, true)
         << numberRow(QStringLiteral("Opacity"), PropertyU8, &style.opacity, 0, 255);
}
