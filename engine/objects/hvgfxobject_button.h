#ifndef HVGFXOBJECT_BUTTON_H
#define HVGFXOBJECT_BUTTON_H

#include "gfxbutton.h"
#include "hvgfxobject.h"

// A screen button: 80 x 40 with the text "Button" when created, drawn up (or disabled) in the
// design; its simulation clone starts down with "Start Down" and follows touches.
class HVGfxObject_Button : public HVGfxObject
{
    Q_OBJECT

public:
    HVGfxObject_Button(QObject *parent, ObjId_t id);
    ~HVGfxObject_Button() override;

    HVGfxObject *clone() override;
    // Reallocates the buffer to the width and height of the props and renders it.
    void rebuildBuffer() override;

    ButtonProps props;
    ButtonState state;
};

#endif
