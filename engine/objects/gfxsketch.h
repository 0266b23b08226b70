/* gfxsketch.h - the Sketch surface's type part: a plain rectangle of pixels the module offers
   as a drawing area. The designer draws nothing into it; its buffer shows a checkerboard or a
   uniform fill (HVGfxObject_Sketch). */
#ifndef GFXSKETCH_H
#define GFXSKETCH_H

#include <cstdint>

enum : uint32_t { GFX_SKETCH_NONE = 0, GFX_SKETCH_FILL = 1 };

struct SketchProps
{
    uint32_t options;
};

#endif
