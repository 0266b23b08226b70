#ifndef HVGFXOBJECT_VIDEO_H
#define HVGFXOBJECT_VIDEO_H

#include "gfxvideo.h"
#include "hvgfxobject.h"

// A Motion-JPEG AVI video from the drives, shown as a dark green rectangle of its frame size
// where it will play. A new video has no file and shows nothing; while a video is loaded the
// object keeps its file open.
class HVGfxObject_Video : public HVGfxObject
{
    Q_OBJECT

public:
    HVGfxObject_Video(QObject *parent, ObjId_t id);
    ~HVGfxObject_Video() override;

    // The simulation copy: it has "Start Playing" set and opens the file again for itself.
    HVGfxObject *clone() override;
    // Loads the video again after an edit of the file name or the frame range.
    void rebuildBuffer() override;
    // Closes the open file and opens the named one; the status of gfxVideo_Load.
    uint32_t loadVideo();

    VideoProps props;
    VideoState state;
    // AVI_HEADER_LENGTH bytes, the record's type data 1; each object owns its own.
    uint8_t *readBuffer;
};

#endif
