#ifndef HVGFXOBJECT_CHECKBOX_H
#define HVGFXOBJECT_CHECKBOX_H

#include "gfxcheckbox.h"
#include "hvgfxobject.h"

// A screen checkbox: 120 x 30 with the label "Checkbox" when created, always drawn empty in the
// design; its simulation clone starts at the start value and follows touches.
class HVGfxObject_Checkbox : public HVGfxObject
{
    Q_OBJECT

public:
    HVGfxObject_Checkbox(QObject *parent, ObjId_t id);
    ~HVGfxObject_Checkbox() override;

    HVGfxObject *clone() override;
    // Resizes the buffer to the props, recomputes the layout and renders.
    void rebuildBuffer() override;

    CheckboxProps props;
    CheckboxState state;
};

#endif
