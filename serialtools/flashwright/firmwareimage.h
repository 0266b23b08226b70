/* firmwareimage.h - the firmware image file (.blf): its 552-byte header, the 60-byte header in
   front of every packet, and the "major.minor" firmware version texts.

   Plain records and free functions over byte spans. Nothing in an image is trusted: every
   length and count is checked against the bytes that are there before it is used, and an image
   whose packets would reach past the end of the file is refused as a whole. */
#ifndef FIRMWAREIMAGE_H
#define FIRMWAREIMAGE_H

#include <cstddef>
#include <cstdint>

enum {
    FIRMWARE_HEADER_SIZE = 552,
    FIRMWARE_PACKET_HEADER_SIZE = 60,
    FIRMWARE_MANUFACTURER_SIZE = 80,
    FIRMWARE_MODEL_SIZE = 176,
    FIRMWARE_VERSION_SIZE = 248
};

enum : uint32_t {
    FIRMWARE_HEADER_MARKER = 0xDABDAB04u,
    FIRMWARE_PACKET_MARKER = 0xFACADA02u
};

/* Status codes of the readers; firmwareStatusText() gives each its message. */
enum {
    FIRMWARE_OK = 0,
    FIRMWARE_SHORT_HEADER, // fewer than 552 bytes
    FIRMWARE_BAD_MARKER, // header marker at 0 or 548 wrong
    FIRMWARE_BAD_HEADER_LENGTH, // header length other than 552
    FIRMWARE_BAD_PACKET_HEADER_SIZE, // packet header size other than 60
    FIRMWARE_PACKETS_BEYOND_FILE, // the packets need more bytes than the file holds
    FIRMWARE_BAD_PACKET_HEADER // markers, number or data length of a packet header wrong
};

struct FirmwareHeader
{
    uint8_t raw[FIRMWARE_HEADER_SIZE]; // as read; sent to the bootloader unchanged
    uint32_t headerLength;
    char Manufacturer[FIRMWARE_MANUFACTURER_SIZE + 1];
    char HardwareModelShort[FIRMWARE_MODEL_SIZE + 1];
    char FirmwareVersion[FIRMWARE_VERSION_SIZE + 1];
    uint32_t packetHeaderSize;
    uint32_t packetDataSize;
    uint32_t packetCount;
    uint8_t encrypted;
};

struct FirmwarePacketHeader
{
    uint32_t packetNumber;
    uint32_t dataLength;
};

struct FirmwareVersionNumber
{
    uint32_t major;
    uint32_t minor;
};

/* Reads the header from the first `length` bytes of a file of `fileSize` bytes and checks that
   every packet it announces lies inside the file. On any status but FIRMWARE_OK the record
   holds nothing of use. */
int firmwareHeaderRead(const uint8_t *bytes, size_t length, uint64_t fileSize, FirmwareHeader *out);

/* File offset of packet n; only meaningful for a header that firmwareHeaderRead accepted and
   n below its packetCount, which together keep the result inside the file. */
uint64_t firmwarePacketOffset(const FirmwareHeader *header, uint32_t n);

/* Reads a 60-byte packet header and checks its markers, that it carries `number`, and that its
   data length fits the header's packet data size. */
int firmwarePacketHeaderRead(const uint8_t *bytes, size_t length, uint32_t number,
                             uint32_t packetDataSize, FirmwarePacketHeader *out);

const char *firmwareStatusText(int status);

/* Parses "major.minor" (a comma also separates), white space around it allowed and a missing
   minor ("2" or "2.") taken as 0. Returns false for anything else, including numbers too large
   for 32 bits. */
bool firmwareVersionParse(const char *text, FirmwareVersionNumber *out);
/* Negative, zero or positive as a is older than, equal to or newer than b. */
int firmwareVersionCompare(const FirmwareVersionNumber *a, const FirmwareVersionNumber *b);

/* Little-endian u32 at bytes[offset]; the caller has checked that four bytes are there. */
uint32_t firmwareReadU32(const uint8_t *bytes, size_t offset);
/* Copies the NUL-terminated text of a field of `size` bytes into out (size + 1 bytes), stopping
   at the first NUL or the end of the field, and terminates it. */
void firmwareReadText(const uint8_t *field, size_t size, char *out);

#endif
