/* moduleversion.h - the module identification record, filled from the text of the version
   reply (for example "HVX761:h1.5,f2.1").

   The text comes from the module and is not trusted: every position is checked against the
   text's length, and a text that does not parse leaves the record reset. */
#ifndef MODULEVERSION_H
#define MODULEVERSION_H

#include <cstdint>

#include <QString>

// Bits of the model mask beside those of the identified models.
enum : uint32_t
{
    HV_MASK_NOT_IDENTIFIED = 0x2, // the console's marker for a module not identified yet
    HV_MASK_ALL_MODELS = 0x4 // stands for every model in the command catalogue
};

struct ModuleVersion
{
    // The designer gives model 71 mask 0x2000 whatever its firmware.
    enum Edition
    {
        Console,
        Designer
    };

    ModuleVersion() { reset(this); }
    static void reset(ModuleVersion *record);

    bool valid;
    int32_t model;
    int32_t hwMajor;
    int32_t hwMinor;
    int32_t fwMajor;
    int32_t fwMinor;
    uint32_t modelMask;
};

bool parseModuleVersion(
    ModuleVersion *record, const QString &text, ModuleVersion::Edition edition = ModuleVersion::Console);
int parseVersionDigit(const QString &digit);
int maxDataLength(const ModuleVersion *record);

#endif
