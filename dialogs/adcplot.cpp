/*
 * Free functions shared by the ADC monitor: the period table, the width of the followed window,
 * plot setup and point plotting.
 */
#include "adcplot.h"

#include <qcustomplot.h>

#include "gpiopackets.h"

namespace {

// Indexed by the period combo box, with the longest period first.
const int periodsMs[ADC_PERIOD_COUNT] = {30000, 5000, 1000, 500, 100, 50};

} // namespace

int adcScanRateForIndex(int index)
{
    // An out-of-range index falls back to the default entry, 1000 ms.
    if (index < 0 || index >= ADC_PERIOD_COUNT)
        return periodsMs[ADC_DEFAULT_PERIOD_INDEX];
    return periodsMs[index];
}

qint64 adcWindowMs(int scanRate, qint64 elapsedMs)
{
    const qint64 window = qint64(ADC_WINDOW_PERIODS) * scanRate;
    // For example, at 1000 ms per period the window is 200 s; 50 s after the monitor opened, it is
    // 50 s.
    return elapsedMs < window ? elapsedMs : window;
}

void setupAdcPlot(QCustomPlot *plot)
{
    QSharedPointer<QCPAxisTickerTime> ticker(new QCPAxisTickerTime);
    ticker->setTimeFormat(QStringLiteral("%h:%m:%s"));
    plot->xAxis->setTicker(ticker);
    plot->axisRect()->setupFullAxesBox(false);
    plot->yAxis->setRange(0, 3.5);
    plot->setInteraction(QCP::iRangeDrag, true);
    plot->setInteraction(QCP::iRangeZoom, true);
    // Wheel zoom acts on time only and leaves the volt range fixed.
    plot->axisRect()->setRangeZoomAxes(plot->xAxis, nullptr);
    // The top and right axes mirror the bottom and left ones.
    QObject::connect(plot->xAxis, SIGNAL(rangeChanged(QCPRange)), plot->xAxis2, SLOT(setRange(QCPRange)));
    QObject::connect(plot->yAxis, SIGNAL(rangeChanged(QCPRange)), plot->yAxis2, SLOT(setRange(QCPRange)));
}

void resetAdcGraphs(QCustomPlot *plot)
{
    plot->clearGraphs();
    plot->addGraph()->setPen(QPen(QColor(40, 110, 255)));
    plot->addGraph()->setPen(QPen(QColor(255, 110, 40)));
}

void addAdcPoint(QCustomPlot *plot, const AdcReading &reading, qint64 elapsedMs, bool follow,
    int scanRate)
{
    // A channel with no graph, such as one read before resetAdcGraphs ran, is dropped.
    QCPGraph *graph = plot->graph(reading.channel);
    if (!graph)
        return;
    const double t = elapsedMs / 1000.0;
    graph->addData(t, reading.averageVolts);
    if (follow) {
        const QSignalBlocker blocker(plot->xAxis);
        plot->xAxis->setRange(t, adcWindowMs(scanRate, elapsedMs) / 1000.0, Qt::AlignRight);
        // With its signal blocked, the bottom axis no longer copies its range to the top axis, so
        // the copy is made here.
        plot->xAxis2->setRange(plot->xAxis->range());
    }
    plot->replot(QCustomPlot::rpRefreshHint);
}
