// Turning, fitting and greying of one video frame picture before it is encoded.
#ifndef REELSMITH_FRAMEGEOMETRY_H
#define REELSMITH_FRAMEGEOMETRY_H

#include <cstdint>

#include <QColor>
#include <QImage>

namespace reelsmith {

// In the order of the window's Resize/Align choices.
enum ResizeMode { FitBoth, FitHorizontally, FitVertically, StretchToFit, CenterNoResize };

// Turns the picture clockwise on screen by a quarter turn per step (0 leaves it as it is).
QImage rotateFrame(const QImage &picture, int quarterTurns);
// Centres the picture on a w x h canvas of the fill colour, cutting off what does not fit; a null
// image when the picture is null or could not be made 32-bit RGB.
QImage centerOnCanvas(const QImage &picture, int w, int h, const QColor &fill);
// Brings the picture to exactly w x h as the mode says; the result is 32-bit RGB, or a null
// image when the picture is null or could not be scaled.
QImage fitFrame(const QImage &picture, int w, int h, ResizeMode mode);
// Makes every pixel of a 32-bit RGB picture its grey (or its negative grey), in place.
void greyFrame(QImage *picture, bool negative);
// The frame bytes of a grey 32-bit RGB picture, width * height of them, row by row.
void frameBytes(const QImage &grey, uint8_t *out);

} // namespace reelsmith

#endif
