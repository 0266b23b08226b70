#ifndef HVGFXOBJECTTABLE_IMAGE_H
#define HVGFXOBJECTTABLE_IMAGE_H

#include "gfximage.h"
#include "hvgfxobjecttable.h"

// The Image's 11 property rows; its file rows store module paths.
class HVGfxObjectTable_Image : public HVGfxObjectTable
{
public:
    HVGfxObjectTable_Image(QObject *parent, GfxObjectRecord *record, ImageProps *props);
};

#endif
