/* hvpacket.h - the packet record, packet classes and CRC-16/X-25 of the module link.

   A frame on the wire is: command, length n (0..124), n data bytes, CRC low, CRC high.
   There is no start marker; receivers find frames by length and CRC alone. */
#ifndef HVPACKET_H
#define HVPACKET_H

#include <cstdint>

#include <QMetaType>

enum { HV_PACKET_MAX_DATA = 124, HV_PACKET_MAX_FRAME = HV_PACKET_MAX_DATA + 4 };

#pragma pack(push, 2)
struct hvPacket_t
{
    uint8_t command = 0;
    uint8_t data_length = 0;
    uint8_t data[HV_PACKET_MAX_DATA] = {};
    uint16_t crc = 0;
};
#pragma pack(pop)

static_assert(sizeof(hvPacket_t) == 128, "the packet record is 128 bytes");

/* The screen designer's signals and slots spell the record so. */
using Corvet_Packet_t = hvPacket_t;

enum hvPacketClass {
    HV_CLASS_COMMAND = 0, // 0x00-0x3F
    HV_CLASS_REPLY = 1, // 0x40-0x7F
    HV_CLASS_REPORT = 2, // 0x80-0xBF
    HV_CLASS_ERROR = 3 // 0xC0-0xFF
};

enum { HV_DEBUG_REPORT = 0xBE };

inline hvPacketClass packetClass(uint8_t command) { return hvPacketClass(command >> 6); }
inline uint8_t packetCode(uint8_t command) { return command & 0x3F; }

uint16_t packetCrc(const void *data, uint16_t length);

/* Clamps data_length to 124, stores the CRC in the record and writes the wire frame into out,
   which must hold HV_PACKET_MAX_FRAME bytes. Returns the frame length. */
int packetFrame(hvPacket_t *packet, uint8_t *out);

/* The parts of an error reply; fields absent from the layout are -1. Returns false for a
   length that has no layout. */
struct hvErrorReply
{
    int subCommand = -1;
    int interfaceId = -1;
    int errorCode = -1;
};
bool packetErrorReply(const hvPacket_t *packet, hvErrorReply *out);

Q_DECLARE_METATYPE(hvPacket_t)

#endif
