#ifndef HVGFXOBJECT_PROGRESSBAR_H
#define HVGFXOBJECT_PROGRESSBAR_H

#include "gfxprogressbar.h"
#include "hvgfxsizedobject.h"

// A progress bar, 200 x 40 over 0 .. 100 when created. The design object shows the value 0;
// its simulation clone shows the start value. It takes no touches.
class HVGfxObject_ProgressBar
    : public HVGfxSizedObject<HVGfxObject_ProgressBar, ProgressBarProps, ProgressBarState, gfxProgressBar_Render>
{
    Q_OBJECT

public:
    HVGfxObject_ProgressBar(QObject *parent, ObjId_t id);

protected:
    void enterStartState() override;
};

#endif
