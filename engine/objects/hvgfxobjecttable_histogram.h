/*
 * Declares the histogram table; its constructor builds every row over the record and
 * HistogramProps.
 */
#ifndef HVGFXOBJECTTABLE_HISTOGRAM_H
#define HVGFXOBJECTTABLE_HISTOGRAM_H

#include "gfxhistogram.h"
#include "hvgfxobjecttable.h"

// The histogram's 29 property rows.
class HVGfxObjectTable_Histogram : public HVGfxObjectTable
{
public:
    HVGfxObjectTable_Histogram(QObject *parent, GfxObjectRecord *record, HistogramProps *props);
};

#endif
