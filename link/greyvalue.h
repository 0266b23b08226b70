// The grey value of a pixel's red, green and blue (0 to 255 each), as the graphic module takes
// it: the same weighting for the converters' files and the console's image send.
#ifndef GREYVALUE_H
#define GREYVALUE_H

inline int greyValue(int red, int green, int blue) { return (11 * red + 16 * green + 5 * blue) >> 5; }

#endif
