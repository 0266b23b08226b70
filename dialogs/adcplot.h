// The live ADC plot of the IO dialog: two graphs of average volts against seconds since the
// monitor opened, with a time axis that follows the newest point.
#ifndef ADCPLOT_H
#define ADCPLOT_H

#include <QtGlobal>

class QCustomPlot;
struct AdcReading;

enum
{
    ADC_PERIOD_COUNT = 6,
    ADC_DEFAULT_PERIOD_INDEX = 2,
    // The followed time window spans this many request periods.
    ADC_WINDOW_PERIODS = 200
};

// Milliseconds between request cycles for an index of the period combo box.
int adcScanRateForIndex(int index);
// The width of the followed window: ADC_WINDOW_PERIODS periods, or the elapsed time while shorter.
qint64 adcWindowMs(int scanRate, qint64 elapsedMs);

// Time ticker, axis box and ranges, time-only wheel zoom; done once per plot.
void setupAdcPlot(QCustomPlot *plot);
// Empties the plot and adds graph 0 (ADC0) and graph 1 (ADC1).
void resetAdcGraphs(QCustomPlot *plot);
// Adds one reading at elapsedMs on its channel's graph; while following, the time axis is moved
// to end at the point with its signals blocked so that the move is not taken for the user's.
// Then replots.
void addAdcPoint(QCustomPlot *plot, const AdcReading &reading, qint64 elapsedMs, bool follow,
    int scanRate);

#endif
