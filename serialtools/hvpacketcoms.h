/* hvpacketcoms.h - packet framing over the raw serial port of the serial utilities.

   Sends one packet at a time with its CRC and takes packets out of the incoming byte stream
   with the link's resynchronising parser. Works by polling: nothing happens until the owner
   calls it. Incoming bytes are read only as far as the receive ring has room, so none is ever
   dropped; noise and broken packets are skipped by length and CRC. */
#ifndef HVPACKETCOMS_H
#define HVPACKETCOMS_H

#include <QObject>

#include "hvpacket.h"
#include "ringbuffer.h"

class hvSerialComs;

class hvPacketComs : public QObject
{
    Q_OBJECT

public:
    // Room for about ten maximal packets.
    static constexpr uint32_t RingSize = 1240;

    hvPacketComs(QObject *parent, hvSerialComs *port);
    ~hvPacketComs() override;

    bool transmitPacket(hvPacket_t *packet);
    // One packet per call; owners call it until it returns false.
    bool receivePacket(hvPacket_t *packet);
    bool sendRaw(const void *data, int length);
    void flushBuffer();

    uint32_t bufferedBytes() const;

private:
    void drainPort();

    hvSerialComs *port;
    RingBuffer *ring;
};

#endif
