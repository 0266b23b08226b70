/*
 * Designer sketch surface. rebuildBuffer reallocates an ARGB1555 buffer of the record's own width
 * and height. It draws the buffer either in the Fill A colour or as a checkerboard. A clone copies
 * the record and props and gets its own copy of the buffer.
 */
#include "hvgfxobject_sketch.h"

#include "hvgfxobjecttable_sketch.h"
#include "hvgraphicsitem.h"
#include "objectbuffer.h"

#include <algorithm>

namespace {

constexpr uint32_t kSquare = 5;
// In ARGB1555 all bits set is opaque white, and the alpha bit alone is opaque black.
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x8000;

} // namespace

HVGfxObject_Sketch::HVGfxObject_Sketch(QObject *parent, ObjId_t id) : HVGfxObject(parent, id)
{
    props.options = GFX_SKETCH_NONE;
    record.typePart = &props;
    record.type = GFX_OBJ_SKETCH;
    record.pixelFormat = GFX_PIXFMT_ARGB1555;
    // The size must be set before rebuildBuffer, which reads it from the record.
    record.bufferWidth = 50;
    record.bufferHeight = 50;
    rebuildBuffer();
    record.setUp = 1;
    tableModel = new HVGfxObjectTable_Sketch(this, &record, &props);
}

HVGfxObject_Sketch::~HVGfxObject_Sketch()
{
    delete tableModel;
    tableModel = nullptr;
    gfxFree(record.buffer);
    record.buffer = nullptr;
}

void HVGfxObject_Sketch::rebuildBuffer()
{
    const uint32_t w = record.bufferWidth, h = record.bufferHeight;
    gfxFree(record.buffer);
    // Two bytes per pixel: 50 x 50 needs 5000 bytes.
    record.buffer = gfxMalloc(size_t(w) * h * 2);
    auto *pixels = static_cast<uint16_t *>(record.buffer);
    if (!pixels)
        return;
    if (props.options == GFX_SKETCH_FILL) {
        // The RGB565 style colour is converted to the buffer's ARGB1555.
        std::fill(pixels, pixels + size_t(w) * h, gfxRgb565ToArgb1555(record.style.fillA));
        return;
    }
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            pixels[size_t(y) * w + x] = ((x / kSquare + y / kSquare) & 1) ? kWhite : kBlack;
}

HVGfxObject *HVGfxObject_Sketch::clone()
{
    auto *copy = new HVGfxObject_Sketch(nullptr, record.id);
    // The constructor's buffer is freed before the record overwrite drops its pointer.
    gfxFree(copy->record.buffer);
    copy->record = record;
    copy->props = props;
    copy->record.typePart = &copy->props;
    copy->record.buffer = gfxCopyBuffer(&record);
    copy->item->setZValue(copy->record.z);
    return copy;
}
