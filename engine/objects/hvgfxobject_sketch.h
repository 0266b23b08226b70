#ifndef HVGFXOBJECT_SKETCH_H
#define HVGFXOBJECT_SKETCH_H

#include "gfxsketch.h"
#include "hvgfxobject.h"

// A sketch surface: 50 x 50 when created, shown as a checkerboard of 5-pixel squares or, with
// "Fill with color", filled with its Fill A colour. Nothing draws into it, in design or in
// simulation.
class HVGfxObject_Sketch : public HVGfxObject
{
    Q_OBJECT

public:
    HVGfxObject_Sketch(QObject *parent, ObjId_t id);
    ~HVGfxObject_Sketch() override;

    HVGfxObject *clone() override;
    // Reallocates the buffer to the record's width and height and draws the surface.
    void rebuildBuffer() override;

    SketchProps props;
};

#endif
