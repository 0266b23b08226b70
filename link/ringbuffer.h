/* ringbuffer.h - fixed-capacity byte queue under every packet receiver.

   Plain record and free functions; one thread at a time. Counters run freely but are pulled
   back by a multiple of the size whenever the read counter passes it, so the slot of a byte
   (its counter modulo size) stays consistent for any size, including sizes that do not
   divide 2^32. */
#ifndef RINGBUFFER_H
#define RINGBUFFER_H

#include <cstdint>

struct RingBuffer
{
    uint32_t writeCount;
    uint32_t readCount;
    uint8_t *data;
    uint32_t size;
};

RingBuffer *ringBufferCreate(uint32_t size);
void ringBufferFree(RingBuffer *ring);
uint32_t ringBufferCount(const RingBuffer *ring);
bool ringBufferIsEmpty(const RingBuffer *ring);
bool ringBufferPush(RingBuffer *ring, uint8_t byte);
bool ringBufferPop(RingBuffer *ring, uint8_t *out);
bool ringBufferPeek(const RingBuffer *ring, uint32_t index, uint8_t *out);
/* Returns the held bytes [index, index + length) as one contiguous run: a pointer into the
   storage when they do not wrap, else a copy in scratch (length bytes). Null when they are not
   all held. */
const uint8_t *ringBufferSpan(const RingBuffer *ring, uint32_t index, uint32_t length, uint8_t *scratch);
/* Removes up to n bytes from the front; returns how many were removed. */
uint32_t ringBufferDiscard(RingBuffer *ring, uint32_t n);

#endif
