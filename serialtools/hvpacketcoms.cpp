/*
 * Turns packets into frames and writes them to the serial port. It also moves incoming bytes into
 * a ring, from which the link's parser takes packets. Each receivePacket call first drains the
 * port into the ring as far as it has room, then parses at most one packet.
 */
#include "hvpacketcoms.h"

#include "hvpacketinterface.h"
#include "hvserialcoms.h"

hvPacketComs::hvPacketComs(QObject *parent, hvSerialComs *port)
    : QObject(parent)
    , port(port)
    , ring(ringBufferCreate(RingSize))
{
}

hvPacketComs::~hvPacketComs() { ringBufferFree(ring); }

bool hvPacketComs::transmitPacket(hvPacket_t *packet)
{
    uint8_t frame[HV_PACKET_MAX_FRAME];
    const int length = packetFrame(packet, frame);
    return port->writeBytes(frame, unsigned(length));
}

// Reads only as much as the ring can hold: bytes left in the port wait for the next call,
// after the parser has made room.
void hvPacketComs::drainPort()
{
    uint8_t chunk[32];
    for (;;) {
        // The port is read only up to the ring's free space, so no push can overrun it.
        const uint32_t room = ring->size - ringBufferCount(ring);
        if (room == 0)
            return;
        unsigned count = 0;
        if (!port->readBytes(chunk, qMin<uint32_t>(sizeof chunk, room), &count) || count == 0)
            return;
        for (unsigned i = 0; i < count; ++i)
            ringBufferPush(ring, chunk[i]);
    }
}

bool hvPacketComs::receivePacket(hvPacket_t *packet)
{
    // Without a ring, neither the port nor the parser is touched.
    if (!ring)
        return false;
    drainPort();
    return hvPacketInterface::parseReceived(ring, packet);
}

bool hvPacketComs::sendRaw(const void *data, int length)
{
    if (length < 0)
        return false;
    return port->writeBytes(data, unsigned(length));
}

void hvPacketComs::flushBuffer()
{
    if (!ring)
        return;
    // Zeroing both counters throws away every buffered byte. Bytes still waiting in the port are
    // kept.
    ring->writeCount = 0;
    ring->readCount = 0;
}

uint32_t hvPacketComs::bufferedBytes() const { return ring ? ringBufferCount(ring) : 0; }
