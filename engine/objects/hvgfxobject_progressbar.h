#ifndef HVGFXOBJECT_PROGRESSBAR_H
#define HVGFXOBJECT_PROGRESSBAR_H

#include "gfxprogressbar.h"
#include "hvgfxobject.h"

// A progress bar, 200 x 40 over 0 .. 100 when created. The design object shows the value 0;
// its simulation clone shows the start value. It takes no touches.
class HVGfxObject_ProgressBar : public HVGfxObject
{
    Q_OBJECT

public:
    HVGfxObject_ProgressBar(QObject *parent, ObjId_t id);
    ~HVGfxObject_ProgressBar() override;

    HVGfxObject *clone() override;
    // Reallocates the buffer to the width and height of the props and renders it with layout.
    void rebuildBuffer() override;

    ProgressBarProps props;
    ProgressBarState state;
};

#endif
