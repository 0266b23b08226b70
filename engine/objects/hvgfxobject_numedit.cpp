/*
 * Gives a designer number edit its 160 x 40 size and 0 to 100 range, and starts its simulation
 * value at the start value.
 */
#include "hvgfxobject_numedit.h"

#include "hvgfxobjecttable_numedit.h"

HVGfxObject_NumEdit::HVGfxObject_NumEdit(QObject *parent, ObjId_t id)
    : HVGfxSizedObject(parent, id, GFX_OBJ_NUMEDIT)
{
    props.width = 160;
    props.height = 40;
    props.maxValue = 100;
    completeSetUp<HVGfxObjectTable_NumEdit>();
}

void HVGfxObject_NumEdit::enterStartState() { state.value = props.startValue; }
