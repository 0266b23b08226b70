// Which of the console's module functions a model offers, from its model mask.
#ifndef MODULEFUNCTIONS_H
#define MODULEFUNCTIONS_H

#include <cstdint>

// One per feature or file dialog of the console, in the order of its dialog slots.
enum ModuleFunction
{
    KeypadFunction,
    DisplayFunction,
    TemperatureFunction,
    FanFunction,
    DOWFunction,
    IOFunction,
    AFCFunction,
    LiveDisplayFunction,
    FileUploadFunction,
    FileDownloadFunction,
    ModuleFunctionCount
};

// Bit (1 << function) is set for each function whose button the mask enables.
unsigned moduleFunctionsForMask(uint32_t mask);

#endif
