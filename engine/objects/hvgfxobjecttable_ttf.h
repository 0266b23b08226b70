#ifndef HVGFXOBJECTTABLE_TTF_H
#define HVGFXOBJECTTABLE_TTF_H

#include "gfxttftext.h"
#include "hvgfxobjecttable.h"

// The TrueType text object's 12 property rows.
class HVGfxObjectTable_TTF : public HVGfxObjectTable
{
public:
    HVGfxObjectTable_TTF(QObject *parent, GfxObjectRecord *record, TTFProps *props);
};

#endif
