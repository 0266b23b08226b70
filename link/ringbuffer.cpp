#include "ringbuffer.h"

#include <cstdlib>

RingBuffer *ringBufferCreate(uint32_t size)
{
    if (size == 0)
        return nullptr;
    RingBuffer *ring = static_cast<RingBuffer *>(malloc(sizeof(RingBuffer)));
    if (!ring)
        return nullptr;
    ring->data = static_cast<uint8_t *>(malloc(size));
    if (!ring->data) {
        free(ring);
        return nullptr;
    }
    ring->writeCount = 0;
    ring->readCount = 0;
    ring->size = size;
    return ring;
}

void ringBufferFree(RingBuffer *ring)
{
    if (!ring)
        return;
    free(ring->data);
    free(ring);
}

uint32_t ringBufferCount(const RingBuffer *ring) { return ring->writeCount - ring->readCount; }

bool ringBufferIsEmpty(const RingBuffer *ring) { return ringBufferCount(ring) == 0; }

// Pulls both counters back by the same multiple of size, which keeps every held byte in its
// slot and keeps the counters far from 2^32.
static void normalize(RingBuffer *ring)
{
    if (ring->readCount < ring->size)
        return;
    const uint32_t count = ringBufferCount(ring);
    ring->readCount %= ring->size;
    ring->writeCount = ring->readCount + count;
}

bool ringBufferPush(RingBuffer *ring, uint8_t byte)
{
    if (ringBufferCount(ring) >= ring->size)
        return false;
    normalize(ring);
    ring->data[ring->writeCount % ring->size] = byte;
    ++ring->writeCount;
    return true;
}

bool ringBufferPop(RingBuffer *ring, uint8_t *out)
{
    if (ringBufferIsEmpty(ring))
        return false;
    normalize(ring);
    *out = ring->data[ring->readCount % ring->size];
    ++ring->readCount;
    return true;
}

bool ringBufferPeek(const RingBuffer *ring, uint32_t index, uint8_t *out)
{
    if (index >= ringBufferCount(ring))
        return false;
    *out = ring->data[(ring->readCount + index) % ring->size];
    return true;
}

uint32_t ringBufferDiscard(RingBuffer *ring, uint32_t n)
{
    const uint32_t count = ringBufferCount(ring);
    if (n > count)
        n = count;
    ring->readCount += n;
    normalize(ring);
    return n;
}
