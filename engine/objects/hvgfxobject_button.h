#ifndef HVGFXOBJECT_BUTTON_H
#define HVGFXOBJECT_BUTTON_H

#include "gfxbutton.h"
#include "hvgfxsizedobject.h"

// A screen button: 80 x 40 with the text "Button" when created, drawn up (or disabled) in the
// design; its simulation clone starts down with "Start Down" and follows touches.
class HVGfxObject_Button
    : public HVGfxSizedObject<HVGfxObject_Button, ButtonProps, ButtonState, gfxButton_Render>
{
    Q_OBJECT

public:
    HVGfxObject_Button(QObject *parent, ObjId_t id);

protected:
    void enterStartState() override;
};

#endif
