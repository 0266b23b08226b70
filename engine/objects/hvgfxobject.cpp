/*
 * Base designer object: the record is initialised with its ID before the scene item is given its
 * address. The delegate starts with empty strings, and the remaining virtuals are empty defaults.
 */
#include "hvgfxobject.h"

#include "gfxobjectspecialproperties.h"
#include "hvgfxobjecttable.h"
#include "hvgraphicsitem.h"

HVGfxObject::HVGfxObject(QObject *parent, ObjId_t id) : QObject(parent)
{
    gfxRecordInit(&record, id);
    item = new HVGraphicsItem(this, &record);
    delegate = new GfxObjectSpecialProperties(this, QString(), QString());
}

void HVGfxObject::refreshProperties()
{
    // The table is null until a type's constructor creates it.
    if (tableModel)
        tableModel->refresh();
}

GfxObjectSpecialProperties *HVGfxObject::propertyDelegate() { return delegate; }

HVGfxObject *HVGfxObject::clone() { return nullptr; }

void HVGfxObject::rebuildBuffer() {}
