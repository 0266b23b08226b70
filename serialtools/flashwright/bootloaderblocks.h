/* bootloaderblocks.h - the three 256-byte information blocks that a module's bootloader sends
   after its start word, and the keywords with which it asks for the image.

   Plain records and free functions. A block is trusted for nothing but its size: texts are
   copied up to their first NUL and never past their field. */
#ifndef BOOTLOADERBLOCKS_H
#define BOOTLOADERBLOCKS_H

#include <cstdint>

enum {
    BOOTLOADER_BLOCK_SIZE = 256,
    BOOTLOADER_VERSION_SIZE = 244,
    BOOTLOADER_MANUFACTURER_SIZE = 80,
    BOOTLOADER_MODEL_SIZE = 48,
    BOOTLOADER_HARDWARE_VERSION_SIZE = 116,
    BOOTLOADER_FIRMWARE_VERSION_SIZE = 248
};

enum : uint32_t {
    BOOTLOADER_INFO_MARKER = 0xDEADBEEFu,
    BOOTLOADER_INFO_KIND = 2,
    HARDWARE_INFO_MARKER = 0xBEEFDEADu,
    HARDWARE_INFO_KIND = 0x102
};

// The bootloader's requests, plain ASCII without terminator.
#define BOOTLOADER_SEND_HEADER "sendheader"
#define BOOTLOADER_SEND_PACKET "sendpacket"
#define BOOTLOADER_SEND_DATA "senddata"
#define BOOTLOADER_COMPLETE "fwcomplete"

struct BootloaderInfo
{
    char version[BOOTLOADER_VERSION_SIZE + 1];
};

struct HardwareInfo
{
    char manufacturer[BOOTLOADER_MANUFACTURER_SIZE + 1];
    char model[BOOTLOADER_MODEL_SIZE + 1];
    char hardwareVersion[BOOTLOADER_HARDWARE_VERSION_SIZE + 1];
};

struct FirmwareInfo
{
    char version[BOOTLOADER_FIRMWARE_VERSION_SIZE + 1];
};

/* Each takes one whole block; false when its markers or kind are wrong (the record is then
   still filled, so that a caller may show what came). */
bool bootloaderInfoRead(const uint8_t block[BOOTLOADER_BLOCK_SIZE], BootloaderInfo *out);
bool hardwareInfoRead(const uint8_t block[BOOTLOADER_BLOCK_SIZE], HardwareInfo *out);
/* The firmware block has no markers; it only carries the installed version text, whose
   second byte is always taken as '.'. */
void firmwareInfoRead(const uint8_t block[BOOTLOADER_BLOCK_SIZE], FirmwareInfo *out);

#endif
