#ifndef HVGFXSIZEDOBJECT_H
#define HVGFXSIZEDOBJECT_H

#include "hvgfxobject.h"
#include "hvgfxobjecttable.h"
#include "hvgraphicsitem.h"
#include "objectbuffer.h"

// The body shared by the drawn types whose pixels are one buffer of the type part's width x
// height, drawn by the type's render entry. Object is the type's own class: its constructor
// sets the type's defaults in the cleared props and then calls completeSetUp; its
// enterStartState gives a simulation clone its state at the start.
template<typename Object, typename Props, typename State, uint32_t (*Render)(GfxObjectRecord *, uint8_t)>
class HVGfxSizedObject : public HVGfxObject
{
public:
    ~HVGfxSizedObject() override
    {
        delete tableModel;
        tableModel = nullptr;
        gfxFree(record.buffer);
        record.buffer = nullptr;
    }

    HVGfxObject *clone() override
    {
        Object *copy = gfxCopyObject(static_cast<const Object &>(*this));
        static_cast<HVGfxSizedObject *>(copy)->enterStartState();
        Render(&copy->record, 0);
        copy->item->setZValue(copy->record.z);
        return copy;
    }

    // Resizes the buffer to the props, recomputes the layout and renders.
    void rebuildBuffer() override
    {
        gfxSizeBuffer(&record, props.width, props.height);
        Render(&record, 1);
    }

    Props props;
    State state;

protected:
    HVGfxSizedObject(QObject *parent, ObjId_t id, uint32_t type) : HVGfxObject(parent, id)
    {
        attachTypeParts(type, GFX_PIXFMT_ARGB1555, &props, &state);
    }

    // Draws the defaults the type's constructor set and gives the object its property table.
    template<typename Table>
    void completeSetUp()
    {
        rebuildBuffer();
        record.setUp = 1;
        tableModel = new Table(this, &record, &props);
    }

    // The runtime state a simulation clone starts with, taken from the props.
    virtual void enterStartState() = 0;
};

#endif
