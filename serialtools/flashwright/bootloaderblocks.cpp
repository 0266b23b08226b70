/*
 * Decodes the bootloader's fixed 256-byte blocks into records by copying NUL-ended texts from set
 * offsets. The two info blocks are also checked by a marker at both ends and a kind word.
 */
#include "flashwright/bootloaderblocks.h"

#include <cstring>

#include "flashwright/firmwareimage.h"

namespace {

enum {
    OFFSET_MARKER = 0,
    OFFSET_KIND = 4,
    OFFSET_TEXT = 8,
    OFFSET_VERSION_SEPARATOR = 9,
    OFFSET_MODEL = 88,
    OFFSET_HARDWARE_VERSION = 136,
    OFFSET_END_MARKER = 252
};

bool framed(const uint8_t *block, uint32_t marker, uint32_t kind)
{
    // The markers sit at bytes 0 and 252 and the kind at byte 4; the text fields fill bytes 8 to
    // 251 between them.
    return firmwareReadU32(block, OFFSET_MARKER) == marker && firmwareReadU32(block, OFFSET_END_MARKER) == marker
        && firmwareReadU32(block, OFFSET_KIND) == kind;
}

} // namespace

bool bootloaderInfoRead(const uint8_t block[BOOTLOADER_BLOCK_SIZE], BootloaderInfo *out)
{
    // Texts are read before the framing test, so the record is filled even when the result is
    // false.
    firmwareReadText(block + OFFSET_TEXT, BOOTLOADER_VERSION_SIZE, out->version);
    return framed(block, BOOTLOADER_INFO_MARKER, BOOTLOADER_INFO_KIND);
}

bool hardwareInfoRead(const uint8_t block[BOOTLOADER_BLOCK_SIZE], HardwareInfo *out)
{
    firmwareReadText(block + OFFSET_TEXT, BOOTLOADER_MANUFACTURER_SIZE, out->manufacturer);
    firmwareReadText(block + OFFSET_MODEL, BOOTLOADER_MODEL_SIZE, out->model);
    firmwareReadText(block + OFFSET_HARDWARE_VERSION, BOOTLOADER_HARDWARE_VERSION_SIZE, out->hardwareVersion);
    return framed(block, HARDWARE_INFO_MARKER, HARDWARE_INFO_KIND);
}

void firmwareInfoRead(const uint8_t block[BOOTLOADER_BLOCK_SIZE], FirmwareInfo *out)
{
    // Whatever the module puts after the major digit, that byte is read as the point that
    // separates major and minor.
    uint8_t text[BOOTLOADER_FIRMWARE_VERSION_SIZE];
    // Copied so that the caller's block stays unchanged; the copy takes every byte after the first
    // eight.
    memcpy(text, block + OFFSET_TEXT, sizeof text);
    text[OFFSET_VERSION_SEPARATOR - OFFSET_TEXT] = '.';
    firmwareReadText(text, sizeof text, out->version);
}
