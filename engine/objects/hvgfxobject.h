#ifndef HVGFXOBJECT_H
#define HVGFXOBJECT_H

#include "gfxobject.h"

#include <QObject>

#include <cstring>

class GfxObjectSpecialProperties;
class HVGfxObjectTable;
class HVGraphicsItem;

// Common base of the designer's screen objects. It owns the object's record and creates its
// scene item and property delegate; each type adds its type part, runtime state, pixel buffer
// and its property table (HVGfxObjectTable_<Type>), and sets the record's set-up flag once its
// buffer exists.
class HVGfxObject : public QObject
{
    Q_OBJECT

public:
    HVGfxObject(QObject *parent, ObjId_t id);

    // Makes the property view read every row again.
    virtual void refreshProperties();
    // The delegate to install in the property view while this object is shown.
    virtual GfxObjectSpecialProperties *propertyDelegate();
    // A deep copy with the same ID and no parent, for the simulation; null for a type without.
    virtual HVGfxObject *clone();
    // Brings the pixel buffer up to date with the type part after an edit of a property that
    // changes the look; the property table calls it.
    virtual void rebuildBuffer();

    HVGraphicsItem *item;
    GfxObjectRecord record;
    HVGfxObjectTable *tableModel = nullptr;

protected:
    // Starts the record of a type: its type and pixel format, and the type part and runtime
    // state, cleared, as the record's own.
    template<typename Props, typename State>
    void attachTypeParts(uint32_t type, uint32_t pixelFormat, Props *props, State *state)
    {
        record.type = type;
        record.pixelFormat = pixelFormat;
        memset(props, 0, sizeof(Props));
        memset(state, 0, sizeof(State));
        record.typePart = props;
        record.runtimeState = state;
    }

    GfxObjectSpecialProperties *delegate;
};

// Implemented by the owner of the design objects. When an object's QObject parent implements
// it, the object's property table refuses an ID that another object already holds.
class HVGfxObjectLookup
{
public:
    virtual ~HVGfxObjectLookup() = default;
    // The object with this ID in the active list, or null.
    virtual HVGfxObject *findObject(uint8_t id) = 0;
};

#endif
