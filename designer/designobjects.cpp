/*
 * Maps an object type to its concrete design object class, either creating a fresh object or
 * copying an existing one under a new id. A copy takes the type's own props through the template,
 * then the shared record fields z, touch reporting and style, and is placed 10 units right of and
 * below the source. Both functions return nullptr for a type they do not list.
 */
#include "designobjects.h"

#include "hvgfxobject_button.h"
#include "hvgfxobject_checkbox.h"
#include "hvgfxobject_histogram.h"
#include "hvgfxobject_image.h"
#include "hvgfxobject_numedit.h"
#include "hvgfxobject_progressbar.h"
#include "hvgfxobject_sketch.h"
#include "hvgfxobject_slider.h"
#include "hvgfxobject_ttf.h"
#include "hvgfxobject_video.h"
#include "hvgraphicsitem.h"
#include "objectbuffer.h"

namespace {

// The static_cast needs the source to really be a T; copyDesignObject picks T from record.type, so
// the switch and the classes must agree.
template <typename T> T *copyTypePart(const HVGfxObject *source, QObject *parent, ObjId_t id)
{
    auto *copy = new T(parent, id);
    copy->props = static_cast<const T *>(source)->props;
    return copy;
}

} // namespace

HVGfxObject *createDesignObject(int type, QObject *parent, ObjId_t id)
{
    switch (type) {
    case GFX_OBJ_TTF:
        return new HVGfxObject_TTF(parent, id);
    case GFX_OBJ_VIDEO:
        return new HVGfxObject_Video(parent, id);
    case GFX_OBJ_IMAGE:
        return new HVGfxObject_Image(parent, id);
    case GFX_OBJ_SKETCH:
        return new HVGfxObject_Sketch(parent, id);
    case GFX_OBJ_BUTTON:
        return new HVGfxObject_Button(parent, id);
    case GFX_OBJ_SLIDER:
        return new HVGfxObject_Slider(parent, id);
    case GFX_OBJ_NUMEDIT:
        return new HVGfxObject_NumEdit(parent, id);
    case GFX_OBJ_CHECKBOX:
        return new HVGfxObject_Checkbox(parent, id);
    case GFX_OBJ_PROGRESSBAR:
        return new HVGfxObject_ProgressBar(parent, id);
    case GFX_OBJ_HISTOGRAM:
        return new HVGfxObject_Histogram(parent, id);
    default:
        return nullptr;
    }
}

HVGfxObject *copyDesignObject(const HVGfxObject *source, QObject *parent, ObjId_t id)
{
    HVGfxObject *copy = nullptr;
    switch (source->record.type) {
    case GFX_OBJ_TTF:
        copy = copyTypePart<HVGfxObject_TTF>(source, parent, id);
        break;
    case GFX_OBJ_VIDEO:
        copy = copyTypePart<HVGfxObject_Video>(source, parent, id);
        break;
    case GFX_OBJ_IMAGE:
        copy = copyTypePart<HVGfxObject_Image>(source, parent, id);
        break;
    case GFX_OBJ_SKETCH:
        copy = copyTypePart<HVGfxObject_Sketch>(source, parent, id);
        break;
    case GFX_OBJ_BUTTON:
        copy = copyTypePart<HVGfxObject_Button>(source, parent, id);
        break;
    case GFX_OBJ_SLIDER:
        copy = copyTypePart<HVGfxObject_Slider>(source, parent, id);
        break;
    case GFX_OBJ_NUMEDIT:
        copy = copyTypePart<HVGfxObject_NumEdit>(source, parent, id);
        break;
    case GFX_OBJ_CHECKBOX:
        copy = copyTypePart<HVGfxObject_Checkbox>(source, parent, id);
        break;
    case GFX_OBJ_PROGRESSBAR:
        copy = copyTypePart<HVGfxObject_ProgressBar>(source, parent, id);
        break;
    case GFX_OBJ_HISTOGRAM:
        copy = copyTypePart<HVGfxObject_Histogram>(source, parent, id);
        break;
    default:
        return nullptr;
    }
    // Record fields not copied here keep the values the T constructor gave the new object.
    GfxObjectRecord &record = copy->record;
    record.z = source->record.z;
    record.touchReporting = source->record.touchReporting;
    record.style = source->record.style;
    record.x = source->record.x + 10;
    record.y = source->record.y + 10;
    // The graphics item gets the same z, so the copy stacks in the scene like its source.
    copy->item->setZValue(record.z);
    if (record.type == GFX_OBJ_SKETCH) {
        // A sketch's pixels are its content: the copy takes them as they are.
        gfxFree(record.buffer);
        record.bufferWidth = source->record.bufferWidth;
        record.bufferHeight = source->record.bufferHeight;
        record.buffer = gfxCopyBuffer(&source->record);
    } else {
        // This runs only after props, style and position are copied, so the rebuilt buffer
        // reflects the copied values.
        copy->rebuildBuffer();
    }
    return copy;
}
