/*
 * Declares the Number edit's property table, whose constructor builds rows over its record and
 * NumEditProps.
 */
#ifndef HVGFXOBJECTTABLE_NUMEDIT_H
#define HVGFXOBJECTTABLE_NUMEDIT_H

#include "gfxnumedit.h"
#include "hvgfxobjecttable.h"

// The Number edit's 26 property rows.
class HVGfxObjectTable_NumEdit : public HVGfxObjectTable
{
public:
    HVGfxObjectTable_NumEdit(QObject *parent, GfxObjectRecord *record, NumEditProps *props);
};

#endif
