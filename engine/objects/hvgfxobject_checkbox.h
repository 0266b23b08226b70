#ifndef HVGFXOBJECT_CHECKBOX_H
#define HVGFXOBJECT_CHECKBOX_H

#include "gfxcheckbox.h"
#include "hvgfxsizedobject.h"

// A screen checkbox: 120 x 30 with the label "Checkbox" when created, always drawn empty in the
// design; its simulation clone starts at the start value and follows touches.
class HVGfxObject_Checkbox
    : public HVGfxSizedObject<HVGfxObject_Checkbox, CheckboxProps, CheckboxState, gfxCheckbox_Render>
{
    Q_OBJECT

public:
    HVGfxObject_Checkbox(QObject *parent, ObjId_t id);

protected:
    void enterStartState() override;
};

#endif
