#include "hvgfxobject_button.h"

#include "hvgfxobjecttable_button.h"
#include "hvgraphicsitem.h"
#include "objectbuffer.h"

#include <cstring>

namespace {

void setText(char *field, uint8_t *length, const char *text)
{
    memset(field, 0, GFX_BUTTON_TEXT_SIZE);
    *length = uint8_t(strlen(text));
    memcpy(field, text, *length);
}

} // namespace

HVGfxObject_Button::HVGfxObject_Button(QObject *parent, ObjId_t id) : HVGfxObject(parent, id)
{
    record.type = GFX_OBJ_BUTTON;
    record.pixelFormat = GFX_PIXFMT_ARGB1555;
    memset(&props, 0, sizeof(props));
    props.width = 80;
    props.height = 40;
    setText(props.textUp, &props.textUpLength, "Button");
    setText(props.textDown, &props.textDownLength, "Button");
    setText(props.textDisabled, &props.textDisabledLength, "Button");
    memset(&state, 0, sizeof(state));
    record.typePart = &props;
    record.runtimeState = &state;
    rebuildBuffer();
    record.setUp = 1;
    tableModel = new HVGfxObjectTable_Button(this, &record, &props);
}

HVGfxObject_Button::~HVGfxObject_Button()
{
    delete tableModel;
    tableModel = nullptr;
    gfxFree(record.buffer);
    record.buffer = nullptr;
}

void HVGfxObject_Button::rebuildBuffer()
{
    gfxSizeBuffer(&record, props.width, props.height);
    gfxButton_Render(&record, 1);
}

HVGfxObject *HVGfxObject_Button::clone()
{
    HVGfxObject_Button *copy = gfxCopyObject(*this);
    copy->state.state = (props.options & GFX_BUTTON_START_DOWN) ? GFX_BUTTON_DOWN : GFX_BUTTON_UP;
    gfxButton_Render(&copy->record, 0);
    copy->item->setZValue(copy->record.z);
    return copy;
}
