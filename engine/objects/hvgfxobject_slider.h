#ifndef HVGFXOBJECT_SLIDER_H
#define HVGFXOBJECT_SLIDER_H

#include "gfxslider.h"
#include "hvgfxsizedobject.h"

// A screen slider: 200 x 40 over 0 .. 100 when created, drawn at value 0 in the design; its
// simulation clone starts at the start value and follows presses and drags on the track.
class HVGfxObject_Slider
    : public HVGfxSizedObject<HVGfxObject_Slider, SliderProps, SliderState, gfxSlider_Render>
{
    Q_OBJECT

public:
    HVGfxObject_Slider(QObject *parent, ObjId_t id);

protected:
    void enterStartState() override;
};

#endif
