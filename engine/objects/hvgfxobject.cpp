#include "hvgfxobject.h"

#include "gfxobjectspecialproperties.h"
#include "hvgfxobjecttable.h"
#include "hvgraphicsitem.h"

#include <cstring>

HVGfxObject::HVGfxObject(QObject *parent, ObjId_t id) : QObject(parent)
{
    gfxRecordInit(&record, id);
    item = new HVGraphicsItem(this, &record);
    delegate = new GfxObjectSpecialProperties(this, QString(), QString());
}

void HVGfxObject::refreshProperties()
{
    if (tableModel)
        tableModel->refresh();
}

GfxObjectSpecialProperties *HVGfxObject::propertyDelegate() { return delegate; }

HVGfxObject *HVGfxObject::clone() { return nullptr; }

void HVGfxObject::rebuildBuffer() {}

void HVGfxObject::resizeBuffer(uint32_t width, uint32_t height)
{
    if (width != record.bufferWidth || height != record.bufferHeight) {
        record.bufferWidth = width;
        record.bufferHeight = height;
        gfxFree(record.buffer);
        record.buffer = nullptr;
    }
    if (!record.buffer)
        record.buffer = gfxMalloc(size_t(width) * height * 2);
}

void HVGfxObject::copyRecordTo(HVGfxObject *copy) const
{
    gfxFree(copy->record.buffer);
    copy->record = record;
    copy->record.buffer = nullptr;
    const size_t bytes = size_t(record.bufferWidth) * record.bufferHeight * 2;
    if (record.buffer && bytes) {
        copy->record.buffer = gfxMalloc(bytes);
        if (copy->record.buffer)
            memcpy(copy->record.buffer, record.buffer, bytes);
    }
}
