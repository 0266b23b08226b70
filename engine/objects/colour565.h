// The designer's conversions between the module's RGB565 colours and desktop colours: the low
// bits of each expanded channel stay zero, as the module's tools show them.
#ifndef COLOUR565_H
#define COLOUR565_H

#include <QColor>
#include <QString>

#include <cstdint>

QColor expandRgb565(uint16_t colour);
uint16_t reduceToRgb565(const QColor &colour);
// "#RRGGBB" in upper-case hexadecimal.
QString rgb565Name(uint16_t colour);

#endif
