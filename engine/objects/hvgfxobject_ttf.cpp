/*
 * Creates, copies and releases TrueType text objects. The constructor seeds the record and zeroed
 * props with "new text", renders it and builds a property table over them. clone gives the copy
 * its own props and its own copy of the rendered buffer.
 */
#include "hvgfxobject_ttf.h"

#include "hvgfxobjecttable_ttf.h"
#include "hvgraphicsitem.h"

#include <cstring>

HVGfxObject_TTF::HVGfxObject_TTF(QObject *parent, ObjId_t id) : HVGfxObject(parent, id)
{
    record.type = GFX_OBJ_TTF;
    record.y += record.style.fontSize;
    record.pixelFormat = GFX_PIXFMT_A8;
    memset(&props, 0, sizeof(props));
    props.textLength = 8;
    // props was zeroed just before, so the eight copied bytes are followed by a NUL.
    memcpy(props.text, "new text", props.textLength);
    record.typePart = &props;
    record.setUp = 1;
    gfxttf_RenderText(&record, 1);
    tableModel = new HVGfxObjectTable_TTF(this, &record, &props);
}

HVGfxObject_TTF::~HVGfxObject_TTF()
{
    delete tableModel;
    tableModel = nullptr;
    gfxFree(record.buffer);
    record.buffer = nullptr;
}

void HVGfxObject_TTF::rebuildBuffer() { gfxttf_RenderText(&record, 0); }

HVGfxObject *HVGfxObject_TTF::clone()
{
    auto *copy = new HVGfxObject_TTF(nullptr, record.id);
    // The copy's constructor already rendered a buffer of its own, so it is freed before the
    // record assignment overwrites that pointer.
    gfxFree(copy->record.buffer);
    copy->record = record;
    copy->props = props;
    copy->record.typePart = &copy->props;
    copy->record.buffer = nullptr;
    const size_t bytes = size_t(record.bufferWidth) * record.bufferHeight;
    if (record.buffer && bytes) {
        copy->record.buffer = gfxMalloc(bytes);
        if (copy->record.buffer)
            memcpy(copy->record.buffer, record.buffer, bytes);
    }
    copy->item->setZValue(copy->record.z);
    return copy;
}
