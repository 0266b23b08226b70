/*
 * Declares the progress bar's property table, whose constructor builds rows over its record and
 * ProgressBarProps.
 */
#ifndef HVGFXOBJECTTABLE_PROGRESSBAR_H
#define HVGFXOBJECTTABLE_PROGRESSBAR_H

#include "gfxprogressbar.h"
#include "hvgfxobjecttable.h"

// The progress bar's 27 property rows.
class HVGfxObjectTable_ProgressBar : public HVGfxObjectTable
{
public:
    HVGfxObjectTable_ProgressBar(QObject *parent, GfxObjectRecord *record, ProgressBarProps *props);
};

#endif
