#include "designobjects.h"

#include "hvgfxobject_button.h"
#include "hvgraphicsitem.h"

namespace {

template <typename T>
T *copyTypePart(const HVGfxObject *source, QObject *parent, ObjId_t id)
{
    auto *copy = new T(parent, id);
    copy->props = static_cast<const T *>(source)->props;
    return copy;
}

} // namespace

HVGfxObject *createDesignObject(int type, QObject *parent, ObjId_t id)
{
    switch (type) {
    case GFX_OBJ_BUTTON:
        return new HVGfxObject_Button(parent, id);
    default:
        return nullptr;
    }
}

HVGfxObject *copyDesignObject(const HVGfxObject *source, QObject *parent, ObjId_t id)
{
    HVGfxObject *copy = nullptr;
    switch (source->record.type) {
    case GFX_OBJ_BUTTON:
        copy = copyTypePart<HVGfxObject_Button>(source, parent, id);
        break;
    default:
        return nullptr;
    }
    GfxObjectRecord &record = copy->record;
    record.z = source->record.z;
    record.touchReporting = source->record.touchReporting;
    record.style = source->record.style;
    record.x = source->record.x + 10;
    record.y = source->record.y + 10;
    copy->item->setZValue(record.z);
    copy->rebuildBuffer();
    return copy;
}
