/* escapedbytes.h - the escaped-data text in which the user types data bytes.

   One byte per plain character; a backslash starts an escape: "\\" (a backslash), "\ddd" (three
   decimal digits, at most 255), "\xhh" (two hexadecimal digits), "\bdddddddd" (eight binary
   digits, most significant first). Any other backslash stands for itself. The text is trusted
   to be zero-terminated; nothing is written past maxCount bytes. */
#ifndef ESCAPEDBYTES_H
#define ESCAPEDBYTES_H

#include <cstdint>

// Returns the number of bytes written to out (0 for an empty text or maxCount below 1).
int parseEscapedBytes(const char *text, uint8_t *out, int maxCount);

#endif
