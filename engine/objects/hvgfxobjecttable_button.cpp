/*
 * Builds the Button's property table. After the six identity rows come option flags, width and
 * height, three texts, the font rows, nine colours and opacity. Each row points into the record's
 * style or the ButtonProps.
 */
#include "hvgfxobjecttable_button.h"

HVGfxObjectTable_Button::HVGfxObjectTable_Button(QObject *parent, GfxObjectRecord *record, ButtonProps *props)
    : HVGfxObjectTable(parent, record, props)
{
    StyleBlock &style = record->style;
    addIdentityRows("Button");
    // The flags are stored four bytes wide; 31 reaches the editor only as MaxRole.
    rows << choiceRow(QStringLiteral("Option Flags"), PropertyFlags, &props->options, 4,
                      {QStringLiteral("Disabled"), QStringLiteral("Toggle Button"), QStringLiteral("Start Down"),
                       QStringLiteral("UTF16"), QStringLiteral("State Report")},
                      {GFX_BUTTON_DISABLED, GFX_BUTTON_TOGGLE, GFX_BUTTON_START_DOWN, GFX_BUTTON_UTF16,
                       GFX_BUTTON_STATE_REPORT},
                      31, true);
    addSizeRows(&props->width, &props->height);
    // Each text is bounded by GFX_BUTTON_TEXT_SIZE including its NUL, and every store also updates
    // its length byte.
    rows << textRow(QStringLiteral("Text Up"), props->textUp, &props->textUpLength, GFX_BUTTON_TEXT_SIZE, true)
         << textRow(QStringLiteral("Text Down"), props->textDown, &props->textDownLength, GFX_BUTTON_TEXT_SIZE,
                    true)
         << textRow(QStringLiteral("Text Disabled"), props->textDisabled, &props->textDisabledLength,
                    GFX_BUTTON_TEXT_SIZE, true);
    addFontRows();
    // Style slots A, B and C hold the up, down and disabled looks.
    addColourRows({{"Up Fill", &style.fillA},
                   {"Up Border", &style.borderA},
                   {"Up Text", &style.textA},
                   {"Down Fill", &style.fillB},
                   {"Down Border", &style.borderB},
                   {"Down Text", &style.textB},
                   {"Disabled Fill", &style.fillC},
                   {"Disabled Border", &style.borderC},
                   {"Disabled Text", &style.textC}});
    rows << opacityRow();
}
