#include "escapedbytes.h"

static int digitValue(char c, int base)
{
    int value;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    else
        return -1;
    return value < base ? value : -1;
}

/* Reads count digits of base after text; returns their value or -1 when one is missing or not
   a digit. The zero terminator is not a digit, so this never reads past the text's end. */
static int readDigits(const char *text, int count, int base)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            return -1;
        value = value * base + digit;
    }
    return value;
}

int parseEscapedBytes(const char *text, uint8_t *out, int maxCount)
{
    if (!text || !out || maxCount < 1)
        return 0;
    int count = 0;
    const char *p = text;
    while (*p && count < maxCount) {
        if (*p != '\\') {
            out[count++] = uint8_t(*p++);
            continue;
        }
        int value;
        if (p[1] == '\\') {
            out[count++] = '\\';
            p += 2;
        } else if ((value = readDigits(p + 1, 3, 10)) >= 0 && value <= 255) {
            out[count++] = uint8_t(value);
            p += 4;
        } else if (p[1] == 'x' && (value = readDigits(p + 2, 2, 16)) >= 0) {
            out[count++] = uint8_t(value);
            p += 4;
        } else if (p[1] == 'b' && (value = readDigits(p + 2, 8, 2)) >= 0) {
            out[count++] = uint8_t(value);
            p += 10;
        } else {
            out[count++] = '\\';
            p += 1;
        }
    }
    return count;
}
