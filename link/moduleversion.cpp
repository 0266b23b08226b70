/*
 * Turns the module's version reply into a ModuleVersion record and derives from it the model mask
 * and the longest data field for that model. parseModuleVersion resets the record first, reads the
 * model and four version digits at fixed offsets around the colon, and fills the record only when
 * every value is in range, so a failed parse leaves the reset values.
 */
#include "moduleversion.h"

#include "hvpacket.h"

namespace {

uint32_t maskFor(int model, int fwMajor, int fwMinor, ModuleVersion::Edition edition)
{
    switch (model) {
    case 284:
        return 0x8;
    case 741:
        return 0x10;
    case 743:
        return 0x20;
    case 761:
        // For 761, firmware below major 2 or exactly 2.0 takes 0x40; a reply with "f2.1" gives
        // 2.1, which takes 0x80.
        return (fwMajor < 2 || (fwMajor == 2 && fwMinor == 0)) ? 0x40 : 0x80;
    case 769:
        return 0x100;
    case 913:
        if (fwMajor == 0 || fwMinor < 4)
            return 0x200;
        return fwMinor == 4 ? 0x400 : 0x800;
    case 759:
        return 0x1000;
    case 71:
        if (edition == ModuleVersion::Designer || fwMajor == 0 || fwMinor == 0)
            return 0x2000;
        return 0x4000;
    default:
        return 0;
    }
}

bool inDigitRange(int value)
{
    return value >= 0 && value <= 15;
}

} // namespace

void ModuleVersion::reset(ModuleVersion *record)
{
    record->valid = false;
    record->model = 0;
    record->hwMajor = -1;
    record->hwMinor = -1;
    record->fwMajor = -1;
    record->fwMinor = -1;
    record->modelMask = 0;
}

int parseVersionDigit(const QString &digit)
{
    bool ok = false;
    const int value = digit.toInt(&ok, 10);
    if (ok)
        return value;
    if (digit.size() == 1)
        return int(uint8_t(digit.toLower().toUtf8().at(0))) - 87;
    return -1;
}

bool parseModuleVersion(ModuleVersion *record, const QString &text, ModuleVersion::Edition edition)
{
    ModuleVersion::reset(record);
    if (!text.contains(QLatin1String("HVX"), Qt::CaseSensitive))
        return false;
    const qsizetype e = text.indexOf(QLatin1Char(':'));
    // The colon must lie past index 4. In "HVX761:h1.5,f2.1" it sits at 6, the model is read from
    // 3..5, and the digits at 8, 10, 13 and 15 give 1, 5, 2, 1. A short text yields empty pieces,
    // which parse to -1 and fail the range check.
    if (e <= 4)
        return false;

    bool ok = false;
    const int model = text.mid(3, 3).toInt(&ok, 10);
    const int hwMajor = parseVersionDigit(text.mid(e + 2, 1));
    const int hwMinor = parseVersionDigit(text.mid(e + 4, 1));
    const int fwMajor = parseVersionDigit(text.mid(e + 7, 1));
    const int fwMinor = parseVersionDigit(text.mid(e + 9, 1));
    if (!ok || model < 1 || model > 1000 || !inDigitRange(hwMajor) || !inDigitRange(hwMinor)
        || !inDigitRange(fwMajor) || !inDigitRange(fwMinor))
        return false;

    record->valid = true;
    record->model = model;
    record->hwMajor = hwMajor;
    record->hwMinor = hwMinor;
    record->fwMajor = fwMajor;
    record->fwMinor = fwMinor;
    record->modelMask = maskFor(model, fwMajor, fwMinor, edition);
    return true;
}

int maxDataLength(const ModuleVersion *record)
{
    switch (record->model) {
    case 284:
    case 741:
    case 743:
    case 761:
        return 22;
    default:
        return HV_PACKET_MAX_DATA;
    }
}
