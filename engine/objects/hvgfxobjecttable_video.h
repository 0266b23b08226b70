#ifndef HVGFXOBJECTTABLE_VIDEO_H
#define HVGFXOBJECTTABLE_VIDEO_H

#include "gfxvideo.h"
#include "hvgfxobjecttable.h"

// The Video's 12 property rows; its file row stores a module path, and edits of the file name
// and the frame range load the video again.
class HVGfxObjectTable_Video : public HVGfxObjectTable
{
public:
    HVGfxObjectTable_Video(QObject *parent, GfxObjectRecord *record, VideoProps *props);
};

#endif
