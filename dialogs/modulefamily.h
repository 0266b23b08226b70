// The two module families of the feature dialogs: the graphic modules (913 and 71), whose fans
// and 1-Wire devices hang on a NODEX adapter board, and every other packet-protocol model.
#ifndef MODULEFAMILY_H
#define MODULEFAMILY_H

#include <cstdint>

inline bool isGraphicModel(int model)
{
    return model == 913 || model == 71;
}

inline bool isGraphicMask(uint32_t modelMask)
{
    return modelMask & 0x6E00;
}

#endif
