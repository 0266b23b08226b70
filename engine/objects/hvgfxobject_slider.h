#ifndef HVGFXOBJECT_SLIDER_H
#define HVGFXOBJECT_SLIDER_H

#include "gfxslider.h"
#include "hvgfxobject.h"

// A screen slider: 200 x 40 over 0 .. 100 when created, drawn at value 0 in the design; its
// simulation clone starts at the start value and follows presses and drags on the track.
class HVGfxObject_Slider : public HVGfxObject
{
    Q_OBJECT

public:
    HVGfxObject_Slider(QObject *parent, ObjId_t id);
    ~HVGfxObject_Slider() override;

    HVGfxObject *clone() override;
    // Resizes the buffer to the props, recomputes the layout and renders.
    void rebuildBuffer() override;

    SliderProps props;
    SliderState state;
};

#endif
