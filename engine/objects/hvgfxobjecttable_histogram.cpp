#include "hvgfxobjecttable_histogram.h"

HVGfxObjectTable_Histogram::HVGfxObjectTable_Histogram(QObject *parent, GfxObjectRecord *record,
                                                       HistogramProps *props)
    : HVGfxObjectTable(parent, record, props)
{
    StyleBlock &style = record->style;
    addIdentityRows("Histogram");
    rows << choiceRow(QStringLiteral("Option Flags"), PropertyFlags, &props->options, 4,
                      {QStringLiteral("Disabled"), QStringLiteral("No Background"), QStringLiteral("Show Axes"),
                       QStringLiteral("UTF16"), QStringLiteral("Auto Scale"), QStringLiteral("Show Grid"),
                       QStringLiteral("Show Min/Max"), QStringLiteral("Show Value")},
                      {GFX_HISTOGRAM_DISABLED, GFX_HISTOGRAM_NO_BACKGROUND, GFX_HISTOGRAM_SHOW_AXES,
                       GFX_HISTOGRAM_UTF16, GFX_HISTOGRAM_AUTO_SCALE, GFX_HISTOGRAM_SHOW_GRID,
                       GFX_HISTOGRAM_SHOW_MINMAX, GFX_HISTOGRAM_SHOW_VALUE},
                      255, true)
         << numberRow(QStringLiteral("Trace Count"), PropertyU8, &props->traceCount, 1, GFX_HISTOGRAM_MAX_TRACES, true)
         << numberRow(QStringLiteral("Min Value"), PropertyI16, &props->minValue, -32768, 32767, true)
         << numberRow(QStringLiteral("Max Value"), PropertyI16, &props->maxValue, -32768, 32767, true)
         << numberRow(QStringLiteral("Line Thickness"), PropertyU8, &props->lineThickness, 1, 20, true)
         << textRow(QStringLiteral("Title"), props->title, &props->titleLength, GFX_HISTOGRAM_TITLE_SIZE, true)
         << numberRow(QStringLiteral("Width"), PropertyU16, &props->width, 1, 480, true)
         << numberRow(QStringLiteral("Height"), PropertyU16, &props->height, 1, 128, true)
         << numberRow(QStringLiteral("Font Slot"), PropertyU8, &style.fontSlot, 0, 15, true)
         << numberRow(QStringLiteral("Font Size"), PropertyU8, &style.fontSize, 4, 200, true)
         << numberRow(QStringLiteral("Corner Radius"), PropertyU8, &style.cornerRadius, 0, 100, true)
         << colourRow(QStringLiteral("Fill Color"), &style.fillA, true)
         << colourRow(QStringLiteral("Border Color"), &style.borderA, true)
         << colourRow(QStringLiteral("Axis Color"), &style.borderB, true)
         << colourRow(QStringLiteral("Grid Color"), &style.borderC, true)
         << colourRow(QStringLiteral("Label Color"), &style.textA, true)
         << colourRow(QStringLiteral("Value Color"), &style.textB, true)
         << colourRow(QStringLiteral("Trace A Color"), &style.controlA, true)
         << colourRow(QStringLiteral("Trace B Color"), &style.controlB, true)
         << colourRow(QStringLiteral("Trace C Color"), &style.controlC, true)
         << colourRow(QStringLiteral("Disabled Fill"), &style.fillC, true)
         << colourRow(QStringLiteral("Disabled Text"), &style.textC, true)
         << numberRow(QStringLiteral("Opacity"), PropertyU8, &style.opacity, 0, 255);
}
