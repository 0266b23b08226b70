/* objectbuffer.h - the 16-bit pixel buffers of the drawn object types (button, checkbox,
   slider, number edit, progress bar, histogram, sketch): sizing a record's buffer to its type
   part, copying it for a clone, and the framed background they share.

   The record is trusted: its buffer, when present, holds buffer width x buffer height 16-bit
   pixels from gfxMalloc. */
#ifndef OBJECTBUFFER_H
#define OBJECTBUFFER_H

#include "gfxobject.h"
#include "gfxprimitives.h"

#include <cstdint>

// Gives the record a buffer of width x height 16-bit pixels: a new one, cleared to transparent,
// when the size changed or there is none, else the one it has. False when none could be had.
bool gfxSizeBuffer(GfxObjectRecord *record, uint16_t width, uint16_t height);

// Clears the record's buffer to transparent and gives a surface over it.
GfxSurface gfxClearBuffer(GfxObjectRecord *record);

// The rounded, framed background over the whole surface, its corner radius at most half the
// width and half the height; the colours are RGB565.
void gfxDrawBackground(GfxSurface *surface, uint8_t cornerRadius, uint16_t fill, uint16_t border);

// A copy of the record's 16-bit buffer, or null when it has none (or no memory is left).
void *gfxCopyBuffer(const GfxObjectRecord *record);

// The simulation copy of a drawn object: a parentless object of the same type and ID with the
// source's record, type part, runtime state and pixels, its record pointing at its own parts.
// The caller sets its start value and renders it.
template<typename Object>
Object *gfxCopyObject(const Object &source)
{
    auto *copy = new Object(nullptr, source.record.id);
    gfxFree(copy->record.buffer);
    copy->record = source.record;
    copy->props = source.props;
    copy->state = source.state;
    copy->record.typePart = &copy->props;
    copy->record.runtimeState = &copy->state;
    copy->record.buffer = gfxCopyBuffer(&source.record);
    return copy;
}

#endif
