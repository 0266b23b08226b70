#include "hvgfxobject_slider.h"

#include "hvgfxobjecttable_slider.h"
#include "hvgraphicsitem.h"
#include "objectbuffer.h"

#include <cstring>

HVGfxObject_Slider::HVGfxObject_Slider(QObject *parent, ObjId_t id) : HVGfxObject(parent, id)
{
    record.type = GFX_OBJ_SLIDER;
    record.pixelFormat = GFX_PIXFMT_ARGB1555;
    memset(&props, 0, sizeof(props));
    props.width = 200;
    props.height = 40;
    props.maxValue = 100;
    memset(&state, 0, sizeof(state));
    record.typePart = &props;
    record.runtimeState = &state;
    rebuildBuffer();
    record.setUp = 1;
    tableModel = new HVGfxObjectTable_Slider(this, &record, &props);
}

HVGfxObject_Slider::~HVGfxObject_Slider()
{
    delete tableModel;
    tableModel = nullptr;
    gfxFree(record.buffer);
    record.buffer = nullptr;
}

void HVGfxObject_Slider::rebuildBuffer()
{
    gfxSizeBuffer(&record, props.width, props.height);
    gfxSlider_Render(&record, 1);
}

HVGfxObject *HVGfxObject_Slider::clone()
{
    HVGfxObject_Slider *copy = gfxCopyObject(*this);
    copy->state.value = props.startValue;
    gfxSlider_Render(&copy->record, 0);
    copy->item->setZValue(copy->record.z);
    return copy;
}
