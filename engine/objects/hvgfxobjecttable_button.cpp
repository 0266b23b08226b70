#include "hvgfxobjecttable_button.h"

HVGfxObjectTable_Button::HVGfxObjectTable_Button(QObject *parent, GfxObjectRecord *record, ButtonProps *props)
    : HVGfxObjectTable(parent, record, props)
{
    StyleBlock &style = record->style;
    addIdentityRows("Button");
    rows << choiceRow(QStringLiteral("Option Flags"), PropertyFlags, &props->options, 4,
                      {QStringLiteral("Disabled"), QStringLiteral("Toggle Button"), QStringLiteral("Start Down"),
                       QStringLiteral("UTF16"), QStringLiteral("State Report")},
                      {GFX_BUTTON_DISABLED, GFX_BUTTON_TOGGLE, GFX_BUTTON_START_DOWN, GFX_BUTTON_UTF16,
                       GFX_BUTTON_STATE_REPORT},
                      31, true)
         << numberRow(QStringLiteral("Width"), PropertyU16, &props->width, 1, 480, true)
         << numberRow(QStringLiteral("Height"), PropertyU16, &props->height, 1, 128, true)
         << textRow(QStringLiteral("Text Up"), props->textUp, &props->textUpLength, GFX_BUTTON_TEXT_SIZE, true)
         << textRow(QStringLiteral("Text Down"), props->textDown, &props->textDownLength, GFX_BUTTON_TEXT_SIZE,
                    true)
         << textRow(QStringLiteral("Text Disabled"), props->textDisabled, &props->textDisabledLength,
                    GFX_BUTTON_TEXT_SIZE, true)
         << numberRow(QStringLiteral("Font Slot"), PropertyU8, &style.fontSlot, 0, 15, true)
         << numberRow(QStringLiteral("Font Size"), PropertyU8, &style.fontSize, 4, 200, true)
         << numberRow(QStringLiteral("Corner Radius"), PropertyU8, &style.cornerRadius, 0, 100, true)
         << colourRow(QStringLiteral("Up Fill"), &style.fillA, true)
         << colourRow(QStringLiteral("Up Border"), &style.borderA, true)
         << colourRow(QStringLiteral("Up Text"), &style.textA, true)
         << colourRow(QStringLiteral("Down Fill"), &style.fillB, true)
         << colourRow(QStringLiteral("Down Border"), &style.borderB, true)
         << colourRow(QStringLiteral("Down Text"), &style.textB, true)
         << colourRow(QStringLiteral("Disabled Fill"), &style.fillC, true)
         << colourRow(QStringLiteral("Disabled Border"), &style.borderC, true)
         << colourRow(QStringLiteral("Disabled Text"), &style.textC, true)
         << numberRow(QStringLiteral("Opacity"), PropertyU8, &style.opacity, 0, 255);
}
