/*
 * Designer picture object. rebuildBuffer frees the pictures and, when "Filename Up" is set, loads
 * them again and selects the one for the state. A clone gets its own copy of each picture and then
 * selects its state.
 */
#include "hvgfxobject_image.h"

#include "hvgfxobjecttable_image.h"
#include "hvgraphicsitem.h"

HVGfxObject_Image::HVGfxObject_Image(QObject *parent, ObjId_t id) : HVGfxObject(parent, id)
{
    attachTypeParts(GFX_OBJ_IMAGE, GFX_PIXFMT_NONE, &props, &state);
    record.setUp = 1;
    tableModel = new HVGfxObjectTable_Image(this, &record, &props);
}

// The buffer only ever names one of the pictures: freeing those frees everything.
HVGfxObject_Image::~HVGfxObject_Image()
{
    delete tableModel;
    tableModel = nullptr;
    gfxImage_FreePictures(&record);
}

void HVGfxObject_Image::rebuildBuffer()
{
    gfxImage_FreePictures(&record);
    // With an empty Up name nothing is loaded, so the object shows nothing.
    if (props.fileUp[0]) {
        gfxImage_Load(&record);
        gfxImage_SelectState(&record);
    }
}

HVGfxObject *HVGfxObject_Image::clone()
{
    auto *copy = new HVGfxObject_Image(nullptr, record.id);
    copy->record = record;
    copy->props = props;
    copy->state = state;
    copy->record.typePart = &copy->props;
    copy->record.runtimeState = &copy->state;
    // Each picture is copied so the clone owns its own; selecting the state then points the
    // clone's buffer at one of these copies instead of the original's.
    copy->record.typeData1 = gfxImage_Copy(static_cast<const GfxImage *>(record.typeData1));
    copy->record.typeData2 = gfxImage_Copy(static_cast<const GfxImage *>(record.typeData2));
    copy->record.typeData3 = gfxImage_Copy(static_cast<const GfxImage *>(record.typeData3));
    gfxImage_SelectState(&copy->record);
    copy->item->setZValue(copy->record.z);
    return copy;
}
