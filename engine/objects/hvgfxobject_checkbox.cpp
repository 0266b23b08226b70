/*
 * Gives a designer checkbox its tick style, 120 x 30 size and label, and starts its simulation
 * value at the start value.
 */
#include "hvgfxobject_checkbox.h"

#include "hvgfxobjecttable_checkbox.h"

#include <cstring>

HVGfxObject_Checkbox::HVGfxObject_Checkbox(QObject *parent, ObjId_t id)
    : HVGfxSizedObject(parent, id, GFX_OBJ_CHECKBOX)
{
    props.options = GFX_CHECKBOX_STATE_TICK;
    props.width = 120;
    props.height = 30;
    props.textLength = 8;
    memcpy(props.text, "Checkbox", props.textLength);
    completeSetUp<HVGfxObjectTable_Checkbox>();
}

// The start value is narrowed to 8 bits.
void HVGfxObject_Checkbox::enterStartState() { state.value = uint8_t(props.startValue); }
