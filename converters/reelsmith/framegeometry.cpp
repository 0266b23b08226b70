#include "reelsmith/framegeometry.h"

#include <algorithm>
#include <cstring>

#include <QTransform>

#include "greyvalue.h"
#include "reelsmith/hvmfile.h"

namespace reelsmith {

QImage rotateFrame(const QImage &picture, int quarterTurns)
{
    if (quarterTurns % 4 == 0)
        return picture;
    return picture.transformed(QTransform().rotate(90.0 * quarterTurns), Qt::FastTransformation);
}

QImage centerOnCanvas(const QImage &picture, int w, int h, const QColor &fill)
{
    QImage canvas(w, h, QImage::Format_RGB32);
    canvas.fill(fill);
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    const int sw = source.width();
    const int sh = source.height();
    const int fromX = w < sw ? (sw - w) / 2 : 0;
    const int toX = w < sw ? 0 : (w - sw) / 2;
    const int fromY = h < sh ? (sh - h) / 2 : 0;
    const int toY = h < sh ? 0 : (h - sh) / 2;
    const int cw = std::min(sw, w);
    const int ch = std::min(sh, h);
    for (int y = 0; y < ch; ++y)
        memcpy(canvas.scanLine(toY + y) + 4 * toX, source.constScanLine(fromY + y) + 4 * fromX, size_t(4 * cw));
    return canvas;
}

QImage fitFrame(const QImage &picture, int w, int h, ResizeMode mode)
{
    const QColor black(Qt::black);
    switch (mode) {
    case FitBoth:
        return centerOnCanvas(picture.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation), w, h, black);
    case FitHorizontally:
        return centerOnCanvas(picture.scaledToWidth(w, Qt::SmoothTransformation), w, h, black);
    case FitVertically:
        return centerOnCanvas(picture.scaledToHeight(h, Qt::SmoothTransformation), w, h, black);
    case StretchToFit:
        return picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    case CenterNoResize:
        break;
    }
    return centerOnCanvas(picture, w, h, black);
}

static inline uint8_t pixelGrey(uint32_t pixel)
{
    return uint8_t(greyValue(int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)));
}

void greyFrame(QImage *picture, bool negative)
{
    const int w = picture->width();
    const int h = picture->height();
    const uint32_t flip = negative ? 0xFF : 0;
    for (int y = 0; y < h; ++y) {
        auto *p = reinterpret_cast<uint32_t *>(picture->scanLine(y));
        for (int x = 0; x < w; ++x)
            p[x] = 0xFF000000u | ((pixelGrey(p[x]) ^ flip) * 0x010101u);
    }
}

void frameBytes(const QImage &grey, uint8_t *out)
{
    const int w = grey.width();
    const int h = grey.height();
    for (int y = 0; y < h; ++y) {
        const auto *p = reinterpret_cast<const uint32_t *>(grey.constScanLine(y));
        for (int x = 0; x < w; ++x)
            *out++ = hvmFrameByte(pixelGrey(p[x]));
    }
}

} // namespace reelsmith
