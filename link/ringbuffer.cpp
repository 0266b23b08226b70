/*
 * Keeps bytes in a fixed heap array addressed by two free-running counters. A byte's slot is its
 * counter modulo size, and the held count is the unsigned difference of the counters. Push, pop
 * and discard call normalize() so the counters stay small. Peek and span read without moving
 * anything; span hands back one contiguous run and copies into the caller's scratch only when the
 * run wraps.
 */
#include "ringbuffer.h"

#include <cstdlib>
#include <cstring>

RingBuffer *ringBufferCreate(uint32_t size)
{
    // A zero size is refused, since every slot lookup reduces a counter modulo size.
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

// Counters stay below twice the size (see normalize), so a subtraction replaces the division
// on the hot path.
static inline uint32_t slotOf(const RingBuffer *ring, uint32_t counter)
{
    if (counter < ring->size)
        return counter;
    if (counter - ring->size < ring->size)
        return counter - ring->size;
    return counter % ring->size;
}

// Pulls both counters back by the same multiple of size, which keeps every held byte in its
// slot and keeps the counters far from 2^32.
static void normalize(RingBuffer *ring)
{
    if (ring->readCount < ring->size)
        return;
    // Example: size 5, readCount 7 and writeCount 9 become 2 and 4, and 7 mod 5 and 9 mod 5 are
    // still 2 and 4, so the held bytes keep their slots.
    const uint32_t count = ringBufferCount(ring);
    ring->readCount %= ring->size;
    ring->writeCount = ring->readCount + count;
}

bool ringBufferPush(RingBuffer *ring, uint8_t byte)
{
    // A full ring refuses the new byte rather than overwrite the oldest one.
    if (ringBufferCount(ring) >= ring->size)
        return false;
    normalize(ring);
    ring->data[slotOf(ring, ring->writeCount)] = byte;
    ++ring->writeCount;
    return true;
}

bool ringBufferPop(RingBuffer *ring, uint8_t *out)
{
    if (ringBufferIsEmpty(ring))
        return false;
    normalize(ring);
    *out = ring->data[slotOf(ring, ring->readCount)];
    ++ring->readCount;
    return true;
}

bool ringBufferPeek(const RingBuffer *ring, uint32_t index, uint8_t *out)
{
    if (index >= ringBufferCount(ring))
        return false;
    *out = ring->data[slotOf(ring, ring->readCount + index)];
    return true;
}

uint32_t ringBufferDiscard(RingBuffer *ring, uint32_t n)
{
    const uint32_t count = ringBufferCount(ring);
    // n is capped at the held count, so the read counter never passes the write counter.
    if (n > count)
        n = count;
    ring->readCount += n;
    normalize(ring);
    return n;
}

const uint8_t *ringBufferSpan(const RingBuffer *ring, uint32_t index, uint32_t length, uint8_t *scratch)
{
    const uint32_t count = ringBufferCount(ring);
    if (index > count || length > count - index)
        return nullptr;
    const uint32_t first = slotOf(ring, ring->readCount + index);
    // Example: size 8, first slot 6, length 4: only two bytes lie before the end, so data[6..7]
    // and then data[0..1] go to scratch, which must hold length bytes.
    if (length <= ring->size - first)
        return ring->data + first;
    const uint32_t head = ring->size - first;
    memcpy(scratch, ring->data + first, head);
    memcpy(scratch + head, ring->data, length - head);
    return scratch;
}
