#include "hvgfxobjecttable_checkbox.h"

HVGfxObjectTable_Checkbox::HVGfxObjectTable_Checkbox(QObject *parent, GfxObjectRecord *record,
                                                     CheckboxProps *props)
    : HVGfxObjectTable(parent, record, props)
{
    StyleBlock &style = record->style;
    addIdentityRows("Checkbox");
    rows << choiceRow(QStringLiteral("Option Flags"), PropertyFlags, &props->options, 4,
                      {QStringLiteral("Disabled"), QStringLiteral("No Background"), QStringLiteral("Label Right"),
                       QStringLiteral("State Tick"), QStringLiteral("State Cross"), QStringLiteral("UTF16"),
                       QStringLiteral("State Report")},
                      {GFX_CHECKBOX_DISABLED, GFX_CHECKBOX_NO_BACKGROUND, GFX_CHECKBOX_LABEL_RIGHT,
                       GFX_CHECKBOX_STATE_TICK, GFX_CHECKBOX_STATE_CROSS, GFX_CHECKBOX_UTF16,
                       GFX_CHECKBOX_STATE_REPORT},
                      127, true)
         << choiceRow(QStringLiteral("Start Value"), PropertyChoice, &props->startValue, 4,
                      {QStringLiteral("None"), QStringLiteral("Tick"), QStringLiteral("Cross")},
                      {GFX_CHECKBOX_NONE, GFX_CHECKBOX_TICK, GFX_CHECKBOX_CROSS}, 0, true)
         << numberRow(QStringLiteral("Width"), PropertyU16, &props->width, 1, 480, true)
         << numberRow(QStringLiteral("Height"), PropertyU16, &props->height, 1, 128, true)
         << textRow(QStringLiteral("Text"), props->text, &props->textLength, GFX_CHECKBOX_TEXT_SIZE, true)
         << numberRow(QStringLiteral("Font Slot"), PropertyU8, &style.fontSlot, 0, 15, true)
         << numberRow(QStringLiteral("Font Size"), PropertyU8, &style.fontSize, 4, 200, true)
         << numberRow(QStringLiteral("Corner Radius"), PropertyU8, &style.cornerRadius, 0, 100, true)
         << colourRow(QStringLiteral("Normal Fill"), &style.fillA, true)
         << colourRow(QStringLiteral("Normal Border"), &style.borderA, true)
         << colourRow(QStringLiteral("Normal Text"), &style.textA, true)
         << colourRow(QStringLiteral("Tick Color"), &style.controlA, true)
         << colourRow(QStringLiteral("Cross Color"), &style.controlB, true)
         << colourRow(QStringLiteral("Disabled Fill"), &style.fillC, true)
         << colourRow(QStringLiteral("Disabled Border"), &style.borderC, true)
         << colourRow(QStringLiteral("Disabled Text"), &style.textC, true)
         << colourRow(QStringLiteral("Disabled Tick"), &style.controlC, true)
         << numberRow(QStringLiteral("Opacity"), PropertyU8, &style.opacity, 0, 255);
}
