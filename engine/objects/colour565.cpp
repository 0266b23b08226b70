/*
 * Converts packed RGB565 colours to and from QColor by moving each channel's bits into place;
 * expanding and then reducing returns the same value.
 */
#include "colour565.h"

QColor expandRgb565(uint16_t colour)
{
    return QColor((colour >> 8) & 0xF8, (colour >> 3) & 0xFC, (colour << 3) & 0xF8);
}

uint16_t reduceToRgb565(const QColor &colour)
{
    return uint16_t(((colour.red() >> 3) << 11) | ((colour.green() >> 2) << 5) | (colour.blue() >> 3));
}

QString rgb565Name(uint16_t colour) { return expandRgb565(colour).name().toUpper(); }
