/*
 * Builds the histogram's property table. After six identity rows come options, trace count, value
 * range, line thickness and title, then size, font rows, eleven colours and opacity. Each row
 * points into the record's style or the HistogramProps.
 */
#include "hvgfxobjecttable_histogram.h"

HVGfxObjectTable_Histogram::HVGfxObjectTable_Histogram(QObject *parent, GfxObjectRecord *record,
                                                       HistogramProps *props)
    : HVGfxObjectTable(parent, record, props)
{
    StyleBlock &style = record->style;
    addIdentityRows("Histogram");
    // The flags take 255 only as MaxRole. Trace count is held between 1 and
    // GFX_HISTOGRAM_MAX_TRACES. Min and max value are each checked over the whole int16 range, not
    // against each other.
    rows << choiceRow(QStringLiteral("Option Flags"), PropertyFlags, &props->options, 4,
                      {QStringLiteral("Disabled"), QStringLiteral("No Background"), QStringLiteral("Show Axes"),
                       QStringLiteral("UTF16"), QStringLiteral("Auto Scale"), QStringLiteral("Show Grid"),
                       QStringLiteral("Show Min/Max"), QStringLiteral("Show Value")},
                      {GFX_HISTOGRAM_DISABLED, GFX_HISTOGRAM_NO_BACKGROUND, GFX_HISTOGRAM_SHOW_AXES,
                       GFX_HISTOGRAM_UTF16, GFX_HISTOGRAM_AUTO_SCALE, GFX_HISTOGRAM_SHOW_GRID,
                       GFX_HISTOGRAM_SHOW_MINMAX, GFX_HISTOGRAM_SHOW_VALUE},
                      255, true)
         << numberRow(QStringLiteral("Trace Count"), PropertyU8, &props->traceCount, 1, GFX_HISTOGRAM_MAX_TRACES, true)
         << valueRow(QStringLiteral("Min Value"), &props->minValue)
         << valueRow(QStringLiteral("Max Value"), &props->maxValue)
         << numberRow(QStringLiteral("Line Thickness"), PropertyU8, &props->lineThickness, 1, 20, true)
         << textRow(QStringLiteral("Title"), props->title, &props->titleLength, GFX_HISTOGRAM_TITLE_SIZE, true);
    addSizeRows(&props->width, &props->height);
    addFontRows();
    // Border slots B and C draw the axes and grid, text B draws the value, and each control slot
    // draws one trace; there is no disabled border row.
    addColourRows({{"Fill Color", &style.fillA},
                   {"Border Color", &style.borderA},
                   {"Axis Color", &style.borderB},
                   {"Grid Color", &style.borderC},
                   {"Label Color", &style.textA},
                   {"Value Color", &style.textB},
                   {"Trace A Color", &style.controlA},
                   {"Trace B Color", &style.controlB},
                   {"Trace C Color", &style.controlC},
                   {"Disabled Fill", &style.fillC},
                   {"Disabled Text", &style.textC}});
    rows << opacityRow();
}
