/*
 * Builds link frames and checks them with CRC-16/X-25 (reflected polynomial 0x8408, start 0xFFFF,
 * inverted result), using a byte table made once at start-up, and splits error replies by their
 * length.
 */
#include "hvpacket.h"

#include <cstring>

namespace {

struct CrcTable
{
    uint16_t entry[256];
    CrcTable()
    {
        for (int i = 0; i < 256; ++i) {
            uint16_t crc = uint16_t(i);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0x8408) : uint16_t(crc >> 1);
            entry[i] = crc;
        }
    }
};

const CrcTable crcTable;

} // namespace

uint16_t packetCrc(const void *data, uint16_t length)
{
    if (length == 0)
        return 0;
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    uint16_t crc = 0xFFFF;
    for (uint16_t i = 0; i < length; ++i)
        crc = uint16_t((crc >> 8) ^ crcTable.entry[(crc ^ bytes[i]) & 0xFF]);
    return uint16_t(~crc);
}

int packetFrame(hvPacket_t *packet, uint8_t *out)
{
    if (packet->data_length > HV_PACKET_MAX_DATA)
        packet->data_length = HV_PACKET_MAX_DATA;
    const int n = packet->data_length;
    // The CRC covers command, length and data, the record's first n + 2 bytes, which the packed
    // layout keeps contiguous.
    packet->crc = packetCrc(packet, uint16_t(n + 2));
    out[0] = packet->command;
    out[1] = packet->data_length;
    memcpy(out + 2, packet->data, size_t(n));
    // The CRC goes low byte first; three data bytes give a seven-byte frame.
    out[n + 2] = uint8_t(packet->crc & 0xFF);
    out[n + 3] = uint8_t(packet->crc >> 8);
    return n + 4;
}

bool packetErrorReply(const hvPacket_t *packet, hvErrorReply *out)
{
    *out = hvErrorReply();
    // One byte is a sub-command, two are interface and error code, three are all three.
    switch (packet->data_length) {
    case 1:
        out->subCommand = packet->data[0];
        return true;
    case 2:
        out->interfaceId = packet->data[0];
        out->errorCode = packet->data[1];
        return true;
    case 3:
        out->subCommand = packet->data[0];
        out->interfaceId = packet->data[1];
        out->errorCode = packet->data[2];
        return true;
    default:
        return false;
    }
}
