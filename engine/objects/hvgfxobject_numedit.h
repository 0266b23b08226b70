#ifndef HVGFXOBJECT_NUMEDIT_H
#define HVGFXOBJECT_NUMEDIT_H

#include "gfxnumedit.h"
#include "hvgfxsizedobject.h"

// A screen number edit: 160 x 40 over 0 .. 100 when created, showing 0 in the design; its
// simulation clone starts at the start value and steps with presses on its arrows.
class HVGfxObject_NumEdit
    : public HVGfxSizedObject<HVGfxObject_NumEdit, NumEditProps, NumEditState, gfxNumEdit_Render>
{
    Q_OBJECT

public:
    HVGfxObject_NumEdit(QObject *parent, ObjId_t id);

protected:
    void enterStartState() override;
};

#endif
