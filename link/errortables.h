/* errortables.h - names of the module's error codes and of the interfaces an error reply
   names. Constant data; the lookups take any number and never read past a table. */
#ifndef ERRORTABLES_H
#define ERRORTABLES_H

#include <cstdint>

struct ErrorCodeEntry
{
    uint32_t code;
    char text[48];
};

struct InterfaceTypeEntry
{
    uint32_t id;
    char name[16];
};

enum
{
    HV_ERROR_CODE_COUNT = 35,
    HV_INTERFACE_TYPE_COUNT = 5
};

extern const ErrorCodeEntry errorCodeTable[HV_ERROR_CODE_COUNT];
extern const InterfaceTypeEntry interfaceTypeTable[HV_INTERFACE_TYPE_COUNT];

// Never null; a code without a row gives the text of code 1.
const char *errorCodeText(int code);
// Null for an id without a name.
const char *interfaceTypeName(int id);

#endif
