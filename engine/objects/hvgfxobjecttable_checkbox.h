/*
 * Declares the Checkbox table; its constructor builds every row over the record and CheckboxProps.
 */
#ifndef HVGFXOBJECTTABLE_CHECKBOX_H
#define HVGFXOBJECTTABLE_CHECKBOX_H

#include "gfxcheckbox.h"
#include "hvgfxobjecttable.h"

// The Checkbox's 24 property rows.
class HVGfxObjectTable_Checkbox : public HVGfxObjectTable
{
public:
    HVGfxObjectTable_Checkbox(QObject *parent, GfxObjectRecord *record, CheckboxProps *props);
};

#endif
