#ifndef HVGFXOBJECT_IMAGE_H
#define HVGFXOBJECT_IMAGE_H

#include "gfximage.h"
#include "hvgfxobject.h"

// A picture from the drives (or the built-in boot logo), with optional down and disabled
// pictures. A new Image shows nothing until "Filename Up" is set.
class HVGfxObject_Image : public HVGfxObject
{
    Q_OBJECT

public:
    HVGfxObject_Image(QObject *parent, ObjId_t id);
    ~HVGfxObject_Image() override;

    HVGfxObject *clone() override;
    // Loads the pictures again from their file names and shows the one for the state.
    void rebuildBuffer() override;

    ImageProps props;
    ImageState state;
};

#endif
