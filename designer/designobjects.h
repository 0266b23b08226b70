#ifndef DESIGNOBJECTS_H
#define DESIGNOBJECTS_H

#include "hvgfxobject.h"

// The object types the designer can place, one case per type.

// A new object of the type with its defaults, or null for a type the designer does not have.
HVGfxObject *createDesignObject(int type, QObject *parent, ObjId_t id);

// A design copy of source: its look, style and type part, 10 pixels right and down of it,
// its pixels brought up to date. Null for a type the designer does not have.
HVGfxObject *copyDesignObject(const HVGfxObject *source, QObject *parent, ObjId_t id);

#endif
