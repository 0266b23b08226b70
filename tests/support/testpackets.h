// Packet records built and read by tests. Data past the 124 bytes a packet holds is cut off.
#ifndef TESTPACKETS_H
#define TESTPACKETS_H

#include <QByteArray>

#include <cstring>
#include <initializer_list>

#include "hvpacket.h"

inline hvPacket_t makePacket(uint8_t command, const QByteArray &data = QByteArray())
{
    hvPacket_t packet;
    packet.command = command;
    packet.data_length = uint8_t(qMin<qsizetype>(data.size(), HV_PACKET_MAX_DATA));
    memcpy(packet.data, data.constData(), packet.data_length);
    return packet;
}

inline QByteArray packetPayload(const hvPacket_t &packet)
{
    return QByteArray(reinterpret_cast<const char *>(packet.data), packet.data_length);
}

// Bytes from values 0 to 255, so that data with zeros and values above 127 reads as numbers.
inline QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(uint8_t(v)));
    return out;
}

#endif
