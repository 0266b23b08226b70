#ifndef HVGFXOBJECT_TTF_H
#define HVGFXOBJECT_TTF_H

#include "gfxttftext.h"
#include "hvgfxobject.h"

// A line of TrueType text: "new text" in the style's font slot and size when created, its
// baseline one font size below the usual start position. It takes no touches.
class HVGfxObject_TTF : public HVGfxObject
{
    Q_OBJECT

public:
    HVGfxObject_TTF(QObject *parent, ObjId_t id);
    ~HVGfxObject_TTF() override;

    HVGfxObject *clone() override;
    // Renders the text again; a failed render keeps the previous map.
    void rebuildBuffer() override;

    TTFProps props;
};

#endif
