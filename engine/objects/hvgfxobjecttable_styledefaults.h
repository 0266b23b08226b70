#ifndef HVGFXOBJECTTABLE_STYLEDEFAULTS_H
#define HVGFXOBJECTTABLE_STYLEDEFAULTS_H

#include "hvgfxobjecttable.h"

// The 16 rows over a style block, normally gfxDefaultStyle: what objects created afterwards
// start from. Edits change the block and nothing else: existing objects keep their own style
// and nothing is redrawn.
class HVGfxObjectTable_StyleDefaults : public HVGfxObjectTable
{
public:
    HVGfxObjectTable_StyleDefaults(QObject *parent, StyleBlock *style);
};

#endif
