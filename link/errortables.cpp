/*
 * Holds the module's error texts and interface names as constant tables and looks them up; error
 * codes have gaps, so their lookup searches, while interface ids equal their positions and are
 * indexed.
 */
#include "errortables.h"

// Rows 0 and 1 must stay codes 0 and 1: the lookup returns them directly, row 0 for success and
// row 1 as the fallback.
const ErrorCodeEntry errorCodeTable[HV_ERROR_CODE_COUNT] = {
    { 0, "Ok" },
    { 1, "Unknown error" },
    { 2, "Unknown command" },
    { 3, "Invalid command length/options" },
    { 4, "Writing flash mem failed" },
    { 5, "Reading flash mem failed" },
    { 6, "NODEX not present at index" },
    { 7, "NODEX did not reply to request" },
    { 8, "Storage not inserted or hw error" },
    { 9, "Storage not formatted" },
    { 10, "File could not be found/opened" },
    { 11, "Storage unknown error" },
    { 12, "File could not be read" },
    { 13, "File could not be written" },
    { 14, "File format is invalid" },
    { 15, "File is already open" },
    { 16, "Storage file operation failed" },
    { 17, "File has not been opened" },
    { 18, "Graphics stream already started" },
    { 19, "Graphics size is not valid" },
    { 20, "Video is not open in slot" },
    { 21, "Graphics stream has timed out" },
    { 22, "GPIO not set for ATX use" },
    { 23, "Interface not enabled" },
    { 24, "Interface not available" },
    { 25, "Reached end of file" },
    { 26, "Storage is full" },
    { 30, "Out of memory" },
    { 31, "Graphics ID already in use" },
    { 32, "Graphics ID not in use" },
    { 33, "Graphics IDs all used" },
    { 35, "Graphics ID not correct type" },
    { 37, "Image is already loaded" },
    { 38, "No font loaded in slot" },
    { 39, "Font slot already in use" },
};

const InterfaceTypeEntry interfaceTypeTable[HV_INTERFACE_TYPE_COUNT] = {
    { 0, "Serial" },
    { 1, "USB" },
    { 2, "SPI" },
    { 3, "I2C" },
    { 4, "CANBus" },
};

const char *errorCodeText(int code)
{
    if (code == 0)
        return errorCodeTable[0].text;
    // Negative codes skip every row instead of matching through their unsigned conversion; a code
    // such as 34, which has no row, ends the loop and gets row 1's text.
    for (int i = 1; i < HV_ERROR_CODE_COUNT; ++i) {
        if (code > 0 && errorCodeTable[i].code == uint32_t(code))
            return errorCodeTable[i].text;
    }
    return errorCodeTable[1].text;
}

const char *interfaceTypeName(int id)
{
    // Ids 0 to 4 index the table directly, since each row's id equals its position.
    if (id < 0 || id >= HV_INTERFACE_TYPE_COUNT)
        return nullptr;
    return interfaceTypeTable[id].name;
}
