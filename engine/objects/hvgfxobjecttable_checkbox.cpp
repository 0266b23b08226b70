/*
 * Builds the Checkbox's property table. After six identity rows come option flags and start value,
 * width and height, one text, the font rows, nine colours and opacity. Each row points into the
 * record's style or the CheckboxProps.
 */
#include "hvgfxobjecttable_checkbox.h"

HVGfxObjectTable_Checkbox::HVGfxObjectTable_Checkbox(QObject *parent, GfxObjectRecord *record,
                                                     CheckboxProps *props)
    : HVGfxObjectTable(parent, record, props)
{
    StyleBlock &style = record->style;
    addIdentityRows("Checkbox");
    // 127 reaches the editor only as MaxRole. The flags and start value are both stored four bytes
    // wide without a range check.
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
                      {GFX_CHECKBOX_NONE, GFX_CHECKBOX_TICK, GFX_CHECKBOX_CROSS}, 0, true);
    addSizeRows(&props->width, &props->height);
    // The text is cut to fit GFX_CHECKBOX_TEXT_SIZE with its NUL, and its length byte follows each
    // store.
    rows << textRow(QStringLiteral("Text"), props->text, &props->textLength, GFX_CHECKBOX_TEXT_SIZE, true);
    addFontRows();
    // Control slots A and B colour the tick and cross, and control C colours the tick when
    // disabled; slot B has no fill, border or text row here.
    addColourRows({{"Normal Fill", &style.fillA},
                   {"Normal Border", &style.borderA},
                   {"Normal Text", &style.textA},
                   {"Tick Color", &style.controlA},
                   {"Cross Color", &style.controlB},
                   {"Disabled Fill", &style.fillC},
                   {"Disabled Border", &style.borderC},
                   {"Disabled Text", &style.textC},
                   {"Disabled Tick", &style.controlC}});
    rows << opacityRow();
}
