/* bootloadercodes.h - byte sequences that the modules' firmware and bootloader define; the
   updater sends them as they stand and reads no meaning into them. */
#ifndef BOOTLOADERCODES_H
#define BOOTLOADERCODES_H

#include <cstdint>

// Command 0x05 (reboot/reset) with this parameter restarts the module into its bootloader.
enum { RESET_COMMAND = 0x05 };
static const uint8_t RESET_INTO_BOOTLOADER_PARAMETER[3] = {0x5A, 0xB0, 0x07};

// Older modules that ignore the packet command restart into the bootloader on this raw sequence.
static const uint8_t LEGACY_RESET_SEQUENCE[10] = {0xFE, 0xB1, 0x4C, 0x52, 0x53, 0x54, 0x42, 0x4F, 0x4F, 0xFE};

// The bootloader answers this ASCII word with its three information blocks.
static const char BOOTLOADER_START_WORD[11] = {'h', 'v', 'b', 'o', 'o', 't', 's', 't', 'a', 'r', 't'};

#endif
