// Packet records built and read by tests. Data past the 124 bytes a packet holds is cut off.
#ifndef TESTPACKETS_H
#define TESTPACKETS_H

#include <QByteArray>

#include <cstring>

#include "hvpacket.h"

inline hvPacket_t makePacket(uint8_t command, const QByteArray &data = QByteArray())
{
    hvPacket_t packet;
    packet.command = command;
    packet.data_length = uint8_t(qMin<qsizetype>(data.size(), HV_PACKET_MAX_DATA));
    memcpy(packet.data, data.constData(), packet.data_length);
    return packet;
}

// The packet cut to its first length data bytes in the same record, as the packet interface
// hands on a shorter packet read after it: the bytes past data_length are still the longer one's.
inline hvPacket_t cutPacket(hvPacket_t packet, int length)
{
    packet.data_length = uint8_t(qBound(0, length, int(packet.data_length)));
    return packet;
}

inline QByteArray packetPayload(const hvPacket_t &packet)
{
    return QByteArray(reinterpret_cast<const char *>(packet.data), packet.data_length);
}

#endif
