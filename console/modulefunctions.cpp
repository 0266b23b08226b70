/*
 * Builds the bit set of console functions for a model mask: six base functions, narrowed for one
 * mask and extended when the mask shares bits with fixed patterns.
 */
#include "modulefunctions.h"

static unsigned bit(ModuleFunction function)
{
    return 1u << function;
}

unsigned moduleFunctionsForMask(uint32_t mask)
{
    unsigned functions = bit(DisplayFunction) | bit(KeypadFunction) | bit(TemperatureFunction)
        | bit(FanFunction) | bit(DOWFunction) | bit(IOFunction);
    if (mask == 0x8) // model 284 has no fan or 1-Wire support
        functions &= ~(bit(FanFunction) | bit(DOWFunction));
    // Mask 0x8 still gains live display here.
    if (mask & 0xCB8)
        functions |= bit(LiveDisplayFunction);
    if (mask & 0x6E00) {
        functions |= bit(FileUploadFunction) | bit(FileDownloadFunction);
        if (mask & 0x6C00)
            functions |= bit(AFCFunction);
    }
    return functions;
}
