/*
 * Gives a designer progress bar its 200 x 40 size and 0 to 100 range; its start state shows the
 * start value.
 */
#include "hvgfxobject_progressbar.h"

#include "hvgfxobjecttable_progressbar.h"

HVGfxObject_ProgressBar::HVGfxObject_ProgressBar(QObject *parent, ObjId_t id)
    : HVGfxSizedObject(parent, id, GFX_OBJ_PROGRESSBAR)
{
    props.width = 200;
    props.height = 40;
    props.minValue = 0;
    props.maxValue = 100;
    completeSetUp<HVGfxObjectTable_ProgressBar>();
}

void HVGfxObject_ProgressBar::enterStartState() { state.value = props.startValue; }
