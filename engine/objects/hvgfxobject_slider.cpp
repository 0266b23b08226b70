/*
 * Sets up a slider as a 200 by 40 track over 0 to 100; entering the start state copies the start
 * value into the live value.
 */
#include "hvgfxobject_slider.h"

#include "hvgfxobjecttable_slider.h"

HVGfxObject_Slider::HVGfxObject_Slider(QObject *parent, ObjId_t id)
    : HVGfxSizedObject(parent, id, GFX_OBJ_SLIDER)
{
    props.width = 200;
    props.height = 40;
    props.maxValue = 100;
    completeSetUp<HVGfxObjectTable_Slider>();
}

void HVGfxObject_Slider::enterStartState() { state.value = props.startValue; }
