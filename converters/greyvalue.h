// The grey value both converters use for a pixel's red, green and blue (0 to 255 each).
#ifndef GREYVALUE_H
#define GREYVALUE_H

inline int greyValue(int red, int green, int blue) { return (11 * red + 16 * green + 5 * blue) >> 5; }

#endif
