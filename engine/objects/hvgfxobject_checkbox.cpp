#include "hvgfxobject_checkbox.h"

#include "hvgfxobjecttable_checkbox.h"
#include "hvgraphicsitem.h"
#include "objectbuffer.h"

#include <cstring>

HVGfxObject_Checkbox::HVGfxObject_Checkbox(QObject *parent, ObjId_t id) : HVGfxObject(parent, id)
{
    record.type = GFX_OBJ_CHECKBOX;
    record.pixelFormat = GFX_PIXFMT_ARGB1555;
    memset(&props, 0, sizeof(props));
    props.options = GFX_CHECKBOX_STATE_TICK;
    props.width = 120;
    props.height = 30;
    props.textLength = 8;
    memcpy(props.text, "Checkbox", props.textLength);
    memset(&state, 0, sizeof(state));
    record.typePart = &props;
    record.runtimeState = &state;
    rebuildBuffer();
    record.setUp = 1;
    tableModel = new HVGfxObjectTable_Checkbox(this, &record, &props);
}

HVGfxObject_Checkbox::~HVGfxObject_Checkbox()
{
    delete tableModel;
    tableModel = nullptr;
    gfxFree(record.buffer);
    record.buffer = nullptr;
}

void HVGfxObject_Checkbox::rebuildBuffer()
{
    gfxSizeBuffer(&record, props.width, props.height);
    gfxCheckbox_Render(&record, 1);
}

HVGfxObject *HVGfxObject_Checkbox::clone()
{
    HVGfxObject_Checkbox *copy = gfxCopyObject(*this);
    copy->state.value = uint8_t(props.startValue);
    gfxCheckbox_Render(&copy->record, 0);
    copy->item->setZValue(copy->record.z);
    return copy;
}
