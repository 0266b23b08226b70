#include "hvgfxobject_progressbar.h"

#include "hvgfxobjecttable_progressbar.h"
#include "hvgraphicsitem.h"
#include "objectbuffer.h"

#include <cstring>

HVGfxObject_ProgressBar::HVGfxObject_ProgressBar(QObject *parent, ObjId_t id) : HVGfxObject(parent, id)
{
    record.type = GFX_OBJ_PROGRESSBAR;
    record.pixelFormat = GFX_PIXFMT_ARGB1555;
    memset(&props, 0, sizeof(props));
    props.width = 200;
    props.height = 40;
    props.minValue = 0;
    props.maxValue = 100;
    memset(&state, 0, sizeof(state));
    record.typePart = &props;
    record.runtimeState = &state;
    rebuildBuffer();
    record.setUp = 1;
    tableModel = new HVGfxObjectTable_ProgressBar(this, &record, &props);
}

HVGfxObject_ProgressBar::~HVGfxObject_ProgressBar()
{
    delete tableModel;
    tableModel = nullptr;
    gfxFree(record.buffer);
    record.buffer = nullptr;
}

void HVGfxObject_ProgressBar::rebuildBuffer()
{
    gfxSizeBuffer(&record, props.width, props.height);
    gfxProgressBar_Render(&record, 1);
}

HVGfxObject *HVGfxObject_ProgressBar::clone()
{
    HVGfxObject_ProgressBar *copy = gfxCopyObject(*this);
    copy->state.value = props.startValue;
    gfxProgressBar_Render(&copy->record, 0);
    copy->item->setZValue(copy->record.z);
    return copy;
}
