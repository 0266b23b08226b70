/*
 * Creates, copies and releases video objects. Each object owns a header-sized read buffer, linked
 * into its record as type data 1. Loading goes through gfxVideo_Load on the record. clone rebinds
 * the copied record and reader to the copy's own buffer and closes its file before loading again.
 */
#include "hvgfxobject_video.h"

#include "hvgfxobjecttable_video.h"
#include "hvgraphicsitem.h"
#include "objectbuffer.h"

#include <cstring>

HVGfxObject_Video::HVGfxObject_Video(QObject *parent, ObjId_t id) : HVGfxObject(parent, id)
{
    attachTypeParts(GFX_OBJ_VIDEO, GFX_PIXFMT_NONE, &props, &state);
    props.endFrame = GFX_VIDEO_NO_END_FRAME;
    state.shownFrame = -1;
    readBuffer = static_cast<uint8_t *>(gfxMalloc(AVI_HEADER_LENGTH));
    record.typeData1 = readBuffer;
    record.setUp = 1;
    tableModel = new HVGfxObjectTable_Video(this, &record, &props);
}

HVGfxObject_Video::~HVGfxObject_Video()
{
    delete tableModel;
    tableModel = nullptr;
    // The video is unloaded before the read buffer it reads through is freed.
    gfxVideo_Unload(&record);
    gfxFree(readBuffer);
}

uint32_t HVGfxObject_Video::loadVideo() { return gfxVideo_Load(&record); }

void HVGfxObject_Video::rebuildBuffer() { loadVideo(); }

HVGfxObject *HVGfxObject_Video::clone()
{
    HVGfxObject_Video *copy = gfxCopyObject(*this);
    // The copied record and reader point into this object's read buffer and file; the copy
    // reads through its own and opens the file for itself.
    copy->record.typeData1 = copy->readBuffer;
    if (copy->readBuffer && readBuffer)
        memcpy(copy->readBuffer, readBuffer, AVI_HEADER_LENGTH);
    copy->state.reader.buffer = copy->readBuffer;
    copy->state.file = nullptr;
    copy->state.playState = GFX_VIDEO_NOT_LOADED;
    copy->item->setZValue(copy->record.z);
    copy->props.options |= GFX_VIDEO_START_PLAYING;
    // With an empty file name the copy stays not loaded, and the loader is never called.
    if (copy->props.filename[0])
        copy->loadVideo();
    return copy;
}
