/*
 * Builds the slider's property table with the same steps as the progress bar's: identity rows,
 * option flags, value rows, size, label, font rows, ten style colours and opacity. Each row points
 * into the record, props or style. The value rows come in minimum, maximum, start order.
 */
#include "hvgfxobjecttable_slider.h"

HVGfxObjectTable_Slider::HVGfxObjectTable_Slider(QObject *parent, GfxObjectRecord *record, SliderProps *props)
    : HVGfxObjectTable(parent, record, props)
{
    // A reference, so the colour rows edit this slider's own style, not a copy.
    StyleBlock &style = record->style;
    addIdentityRows("Slider");
    // The six labels and six flag values pair by position, and the field is 4 bytes wide.
    rows << choiceRow(QStringLiteral("Option Flags"), PropertyFlags, &props->options, 4,
                      {QStringLiteral("Disabled"), QStringLiteral("Show Value Left"),
                       QStringLiteral("Show Value Right"), QStringLiteral("No Background"), QStringLiteral("UTF16"),
                       QStringLiteral("Pos Report")},
                      {GFX_SLIDER_DISABLED, GFX_SLIDER_VALUE_LEFT, GFX_SLIDER_VALUE_RIGHT, GFX_SLIDER_NO_BACKGROUND,
                       GFX_SLIDER_UTF16, GFX_SLIDER_POS_REPORT},
                      63, true)
         << valueRow(QStringLiteral("Min Value"), &props->minValue)
         << valueRow(QStringLiteral("Max Value"), &props->maxValue)
         << valueRow(QStringLiteral("Start Value"), &props->startValue);
    addSizeRows(&props->width, &props->height);
    rows << textRow(QStringLiteral("Label Text"), props->label, &props->labelLength, GFX_SLIDER_LABEL_SIZE, true);
    addFontRows();
    // The cursor takes controlA and the bar controlB, the reverse of the progress bar, where the
    // bar is controlA.
    addColourRows({{"Fill Color", &style.fillA},
                   {"Border Color", &style.borderA},
                   {"Label Color", &style.textA},
                   {"Value Color", &style.textB},
                   {"Bar Color", &style.controlB},
                   {"Cursor Color", &style.controlA},
                   {"Disabled Fill", &style.fillC},
                   {"Disabled Border", &style.borderC},
                   {"Disabled Text", &style.textC},
                   {"Disabled Bar", &style.controlC}});
    rows << opacityRow();
}
