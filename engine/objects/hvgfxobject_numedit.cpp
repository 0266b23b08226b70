#include "hvgfxobject_numedit.h"

#include "hvgfxobjecttable_numedit.h"
#include "hvgraphicsitem.h"
#include "objectbuffer.h"

#include <cstring>

HVGfxObject_NumEdit::HVGfxObject_NumEdit(QObject *parent, ObjId_t id) : HVGfxObject(parent, id)
{
    record.type = GFX_OBJ_NUMEDIT;
    record.pixelFormat = GFX_PIXFMT_ARGB1555;
    memset(&props, 0, sizeof(props));
    props.width = 160;
    props.height = 40;
    props.maxValue = 100;
    memset(&state, 0, sizeof(state));
    record.typePart = &props;
    record.runtimeState = &state;
    rebuildBuffer();
    record.setUp = 1;
    tableModel = new HVGfxObjectTable_NumEdit(this, &record, &props);
}

HVGfxObject_NumEdit::~HVGfxObject_NumEdit()
{
    delete tableModel;
    tableModel = nullptr;
    gfxFree(record.buffer);
    record.buffer = nullptr;
}

void HVGfxObject_NumEdit::rebuildBuffer()
{
    gfxSizeBuffer(&record, props.width, props.height);
    gfxNumEdit_Render(&record, 1);
}

HVGfxObject *HVGfxObject_NumEdit::clone()
{
    HVGfxObject_NumEdit *copy = gfxCopyObject(*this);
    copy->state.value = props.startValue;
    gfxNumEdit_Render(&copy->record, 0);
    copy->item->setZValue(copy->record.z);
    return copy;
}
