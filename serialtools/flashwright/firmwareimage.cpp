/*
 * Parses a firmware image: a 552-byte header with markers at both ends, then packets that are each
 * a 60-byte header plus data, all read little-endian at fixed offsets. firmwareHeaderRead checks
 * the header and that every packet fits in the file. firmwarePacketOffset then locates packet n,
 * and firmwarePacketHeaderRead checks each packet header against its expected number and the
 * header's data size. Version texts parse into major and minor numbers that compare numerically.
 */
#include "flashwright/firmwareimage.h"

#include <cstring>

namespace {

enum {
    OFFSET_MARKER = 0,
    OFFSET_HEADER_LENGTH = 4,
    OFFSET_MANUFACTURER = 16,
    OFFSET_MODEL = 96,
    OFFSET_VERSION = 272,
    OFFSET_PACKET_HEADER_SIZE = 520,
    OFFSET_PACKET_DATA_SIZE = 524,
    OFFSET_PACKET_COUNT = 528,
    OFFSET_ENCRYPTED = 532,
    OFFSET_END_MARKER = 548,

    OFFSET_PACKET_MARKER = 0,
    OFFSET_PACKET_NUMBER = 4,
    OFFSET_PACKET_DATA_LENGTH = 12,
    OFFSET_PACKET_END_MARKER = 56
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Digits from *p on into *value; false when there are none or the number passes 32 bits.
bool readNumber(const char **p, uint32_t *value)
{
    const char *s = *p;
    // Accumulated in 64 bits and tested after each digit, so overflow is caught before it could
    // wrap: "4294967295" passes, "4294967296" fails.
    uint64_t v = 0;
    if (*s < '0' || *s > '9')
        return false;
    while (*s >= '0' && *s <= '9') {
        v = v * 10 + uint64_t(*s - '0');
        if (v > 0xFFFFFFFFu)
            return false;
        ++s;
    }
    *value = uint32_t(v);
    *p = s;
    return true;
}

} // namespace

uint32_t firmwareReadU32(const uint8_t *bytes, size_t offset)
{
    // Little-endian: bytes 01 02 03 04 give 0x04030201.
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16
        | uint32_t(bytes[offset + 3]) << 24;
}

void firmwareReadText(const uint8_t *field, size_t size, char *out)
{
    size_t n = 0;
    while (n < size && field[n] != 0) {
        out[n] = char(field[n]);
        ++n;
    }
    out[n] = 0;
}

int firmwareHeaderRead(const uint8_t *bytes, size_t length, uint64_t fileSize, FirmwareHeader *out)
{
    // Cleared first, so every early return leaves a zeroed record.
    memset(out, 0, sizeof *out);
    if (!bytes || length < FIRMWARE_HEADER_SIZE || fileSize < FIRMWARE_HEADER_SIZE)
        return FIRMWARE_SHORT_HEADER;
    if (firmwareReadU32(bytes, OFFSET_MARKER) != FIRMWARE_HEADER_MARKER
        || firmwareReadU32(bytes, OFFSET_END_MARKER) != FIRMWARE_HEADER_MARKER)
        return FIRMWARE_BAD_MARKER;

    memcpy(out->raw, bytes, FIRMWARE_HEADER_SIZE);
    out->headerLength = firmwareReadU32(bytes, OFFSET_HEADER_LENGTH);
    firmwareReadText(bytes + OFFSET_MANUFACTURER, FIRMWARE_MANUFACTURER_SIZE, out->Manufacturer);
    firmwareReadText(bytes + OFFSET_MODEL, FIRMWARE_MODEL_SIZE, out->HardwareModelShort);
    firmwareReadText(bytes + OFFSET_VERSION, FIRMWARE_VERSION_SIZE, out->FirmwareVersion);
    out->packetHeaderSize = firmwareReadU32(bytes, OFFSET_PACKET_HEADER_SIZE);
    out->packetDataSize = firmwareReadU32(bytes, OFFSET_PACKET_DATA_SIZE);
    out->packetCount = firmwareReadU32(bytes, OFFSET_PACKET_COUNT);
    out->encrypted = bytes[OFFSET_ENCRYPTED];

    // The header record holds 552 bytes and every packet header 60: other sizes would make
    // the transfer send bytes from beyond a record.
    if (out->headerLength != FIRMWARE_HEADER_SIZE)
        return FIRMWARE_BAD_HEADER_LENGTH;
    if (out->packetHeaderSize != FIRMWARE_PACKET_HEADER_SIZE)
        return FIRMWARE_BAD_PACKET_HEADER_SIZE;
    // Divided rather than multiplied, so that no count or size can overflow the test.
    const uint64_t stride = uint64_t(FIRMWARE_PACKET_HEADER_SIZE) + out->packetDataSize;
    // fileSize was checked above, so room cannot wrap. Example: a 1032-byte file with data size
    // 100 has room 480 and stride 160, so up to three packets fit and a count of four is refused.
    const uint64_t room = fileSize - FIRMWARE_HEADER_SIZE;
    if (out->packetCount > 0 && room / stride < out->packetCount)
        return FIRMWARE_PACKETS_BEYOND_FILE;
    return FIRMWARE_OK;
}

uint64_t firmwarePacketOffset(const FirmwareHeader *header, uint32_t n)
{
    // Computed in 64 bits, so no count or size wraps; with a checked header and data size 100,
    // packet 2 starts at 552 + 2 * 160 = 872.
    return uint64_t(header->headerLength)
        + uint64_t(n) * (uint64_t(header->packetHeaderSize) + header->packetDataSize);
}

int firmwarePacketHeaderRead(const uint8_t *bytes, size_t length, uint32_t number,
                             uint32_t packetDataSize, FirmwarePacketHeader *out)
{
    memset(out, 0, sizeof *out);
    if (!bytes || length < FIRMWARE_PACKET_HEADER_SIZE)
        return FIRMWARE_BAD_PACKET_HEADER;
    if (firmwareReadU32(bytes, OFFSET_PACKET_MARKER) != FIRMWARE_PACKET_MARKER
        || firmwareReadU32(bytes, OFFSET_PACKET_END_MARKER) != FIRMWARE_PACKET_MARKER)
        return FIRMWARE_BAD_PACKET_HEADER;
    out->packetNumber = firmwareReadU32(bytes, OFFSET_PACKET_NUMBER);
    out->dataLength = firmwareReadU32(bytes, OFFSET_PACKET_DATA_LENGTH);
    // A packet out of sequence, or one claiming more data than the header's data size, is refused.
    if (out->packetNumber != number || out->dataLength > packetDataSize)
        return FIRMWARE_BAD_PACKET_HEADER;
    return FIRMWARE_OK;
}

const char *firmwareStatusText(int status)
{
    // FIRMWARE_OK maps to an empty text, and any code not listed gets the generic message.
    switch (status) {
    case FIRMWARE_OK:
        return "";
    case FIRMWARE_SHORT_HEADER:
        return "The firmware file is not valid (read error).";
    case FIRMWARE_BAD_MARKER:
        return "The firmware file is not valid (header id missmatch).";
    case FIRMWARE_BAD_HEADER_LENGTH:
        return "The firmware file is not valid (header length is not 552).";
    case FIRMWARE_BAD_PACKET_HEADER_SIZE:
        return "The firmware file is not valid (packet header size is not 60).";
    case FIRMWARE_PACKETS_BEYOND_FILE:
        return "The firmware file is not valid (its packets reach past the end of the file).";
    }
    return "The firmware file is not valid.";
}

bool firmwareVersionParse(const char *text, FirmwareVersionNumber *out)
{
    if (!text)
        return false;
    const char *p = text;
    // Example: " 2,15 " gives {2, 15} and "3." gives {3, 0}; "3.x" and "3.1.2" fail on the text
    // left over.
    while (isSpace(*p))
        ++p;
    FirmwareVersionNumber v = {0, 0};
    if (!readNumber(&p, &v.major))
        return false;
    if (*p == '.' || *p == ',') {
        ++p;
        if (*p >= '0' && *p <= '9' && !readNumber(&p, &v.minor))
            return false;
    }
    while (isSpace(*p))
        ++p;
    // out is written only on success.
    if (*p != 0)
        return false;
    *out = v;
    return true;
}

int firmwareVersionCompare(const FirmwareVersionNumber *a, const FirmwareVersionNumber *b)
{
    // The comparison is numeric, so 1.10 is above 1.9; the result is always -1, 0 or 1.
    if (a->major != b->major)
        return a->major < b->major ? -1 : 1;
    if (a->minor != b->minor)
        return a->minor < b->minor ? -1 : 1;
    return 0;
}
