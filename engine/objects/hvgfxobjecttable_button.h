/*
 * Declares the Button table; its constructor builds every row over the record and ButtonProps.
 */
#ifndef HVGFXOBJECTTABLE_BUTTON_H
#define HVGFXOBJECTTABLE_BUTTON_H

#include "gfxbutton.h"
#include "hvgfxobjecttable.h"

// The Button's 25 property rows.
class HVGfxObjectTable_Button : public HVGfxObjectTable
{
public:
    HVGfxObjectTable_Button(QObject *parent, GfxObjectRecord *record, ButtonProps *props);
};

#endif
