/*
 * Declares the Slider's property table, whose constructor builds rows over its record and
 * SliderProps.
 */
#ifndef HVGFXOBJECTTABLE_SLIDER_H
#define HVGFXOBJECTTABLE_SLIDER_H

#include "gfxslider.h"
#include "hvgfxobjecttable.h"

// The Slider's 27 property rows.
class HVGfxObjectTable_Slider : public HVGfxObjectTable
{
public:
    HVGfxObjectTable_Slider(QObject *parent, GfxObjectRecord *record, SliderProps *props);
};

#endif
