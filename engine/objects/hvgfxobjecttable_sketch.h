#ifndef HVGFXOBJECTTABLE_SKETCH_H
#define HVGFXOBJECTTABLE_SKETCH_H

#include "gfxsketch.h"
#include "hvgfxobjecttable.h"

// The sketch surface's 11 property rows; its size is edited in the record itself.
class HVGfxObjectTable_Sketch : public HVGfxObjectTable
{
public:
    HVGfxObjectTable_Sketch(QObject *parent, GfxObjectRecord *record, SketchProps *props);
};

#endif
