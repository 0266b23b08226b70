/* gfxini.h - the engine's settings store: a text file of "[section]" header lines and
   "key=value" lines on a module drive, read and written through the drive file layer.

   Settings files are outside input: any bytes, lines of any length. Names (letters, digits,
   '_', '-', '.', at most INI_NAME_MAX) match without regard to case, and a key is looked up
   only inside its own section. Numbers are written whole; a number read back must convert
   completely and fit the asked type, else the reader says 1. A file being written goes to a
   sibling named after it with a '~' appended, which replaces the file only at iniClose and
   only when every byte reached the disk: a failed write leaves the earlier file as it was. The
   close renames and removes in the folder that iniOpenWrite found, through no link: a folder
   swapped for a link meanwhile does not send it elsewhere. */
#ifndef GFXINI_H
#define GFXINI_H

#include "gfxfile.h"

#include <cstdint>

// Longest section or key name.
constexpr uint32_t INI_NAME_MAX = 32;
// Longest number text the store writes: -DBL_MAX with six decimals takes 317 characters.
constexpr uint32_t INI_NUMBER_TEXT_MAX = 320;

struct IniStore
{
    GfxFile *file;
    char section[INI_NAME_MAX + 1];  // current section; empty when none has been found
    uint32_t sectionStart;           // file position of the current section's first line
    uint8_t writing;
    uint32_t writeStatus;            // first failed write since iniOpenWrite; 0 while none
    int folder;                      // while writing, the host folder holding the file; else -1
    char name[GFX_MODULE_PATH_MAX];  // the file's name in folder, which a finished write replaces
};

uint32_t iniOpenRead(const char *modulePath, IniStore *store);
uint32_t iniOpenWrite(const char *modulePath, IniStore *store);
// For a written store: 0 once the file is replaced, else the first failure's status with the
// earlier file left in place.
uint32_t iniClose(IniStore *store);

// Writers return 0 or the status of the failed write; a name that is not a valid section or
// key name gives 1 and writes nothing.
uint32_t iniWriteSection(IniStore *store, const char *name);
// Up to n bytes, escaped, stopping at the first NUL.
uint32_t iniWriteString(IniStore *store, const char *key, const void *bytes, uint32_t n);
// n bytes, escaped, NUL included.
uint32_t iniWriteBytes(IniStore *store, const char *key, const void *bytes, uint32_t n);
uint32_t iniWriteU8(IniStore *store, const char *key, uint8_t value);
uint32_t iniWriteU16(IniStore *store, const char *key, uint16_t value);
uint32_t iniWriteU32(IniStore *store, const char *key, uint32_t value);
uint32_t iniWriteU64(IniStore *store, const char *key, uint64_t value);
uint32_t iniWriteI16(IniStore *store, const char *key, int16_t value);
uint32_t iniWriteI32(IniStore *store, const char *key, int32_t value);
uint32_t iniWriteBool(IniStore *store, const char *key, bool value);
uint32_t iniWriteFloat(IniStore *store, const char *key, float value);
uint32_t iniWriteDouble(IniStore *store, const char *key, double value);

// Readers return 0, 1 (no store, no such section or key, a value that does not convert) or
// the status of a failed file read.
uint32_t iniFindSection(IniStore *store, const char *name);
// Position of the value of key in the current section.
uint32_t iniFindKey(IniStore *store, const char *key, uint32_t *position);
// Decodes up to n bytes of the value, stopping at a line feed or NUL; out holds n + 1 bytes
// and is always NUL-terminated.
uint32_t iniReadString(IniStore *store, const char *key, char *out, uint32_t n);
// Decodes up to n bytes of the value, stopping at a line feed; no NUL is added.
uint32_t iniReadBytes(IniStore *store, const char *key, void *out, uint32_t n, uint32_t *length);
uint32_t iniReadU8(IniStore *store, const char *key, uint8_t *value);
uint32_t iniReadU16(IniStore *store, const char *key, uint16_t *value);
uint32_t iniReadU32(IniStore *store, const char *key, uint32_t *value);
uint32_t iniReadU64(IniStore *store, const char *key, uint64_t *value);
uint32_t iniReadI16(IniStore *store, const char *key, int16_t *value);
uint32_t iniReadI32(IniStore *store, const char *key, int32_t *value);
uint32_t iniReadBool(IniStore *store, const char *key, bool *value);
uint32_t iniReadDouble(IniStore *store, const char *key, double *value);
uint32_t iniReadFloat(IniStore *store, const char *key, float *value);

// The module's touch reporting setting, kept in section "touch", key "touchreporting".
extern uint8_t gfxTouchReporting;
void gfxResetTouchSettings();
uint32_t gfxSaveTouchSettings(IniStore *store);
uint32_t gfxLoadTouchSettings(IniStore *store);

#endif
