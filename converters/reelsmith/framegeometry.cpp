#include "reelsmith/framegeometry.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>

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
    // A picture that could not be converted (out of memory) is no frame, never a blank one.
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    QImage canvas(w, h, QImage::Format_RGB32);
    if (source.isNull() || canvas.isNull())
        return QImage();
    canvas.fill(fill);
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

namespace {

// A fit whose whole picture, counted at 32 bits a pixel as the scaler works, would take more
// memory than this is made only where the canvas shows it; every cheaper one is scaled whole.
// It puts the part's lower end at over 65,536 lines across for frames up to 255 pixels wide or
// high, from where a search over every such frame size and every source up to 65,535 lines
// found a matching part (findCut) each time, as did random ones over longer sources.
constexpr int64_t WholeScaleBytes = 64 * 1024 * 1024;

// The lines [from, from + count) of the source, scaled to `scaled` lines, give from line `skip` on
// exactly the lines of the whole scale that the canvas shows.
struct Cut
{
    int from;
    int count;
    int scaled;
    int skip;
};

// Qt's smooth scaler enlarges by stepping through the source in 16.16 fixed point, with the step
// (source << 16) / scaled truncated, and blends the two source lines around each position. A
// part of the source scales to the same lines as the whole when it has the same step and starts
// where the whole scale's position has no fraction (at a multiple of 65536 / gcd(step, 65536)
// scaled lines). Margins keep the clamps at both ends of the part away from the lines kept.
bool findCut(int64_t source, int64_t scaled, int64_t keepFrom, int64_t keep, Cut *cut)
{
    const int64_t step = (source << 16) / scaled;
    const int64_t period = 65536 / std::gcd(step, int64_t(65536));
    const int64_t lead = 65536 / step + 2;
    const int64_t start = keepFrom > lead ? (keepFrom - lead) / period * period : 0;
    const int64_t from = (start * step) >> 16;
    const int64_t skip = keepFrom - start;
    const int64_t lastNeeded = (((skip + keep - 1) * step) >> 16) + 3;
    for (int64_t count = lastNeeded; from + count <= source; ++count) {
        const int64_t lines = (count << 16) / step;
        if (lines >= skip + keep && (count << 16) / lines == step) {
            *cut = Cut { int(from), int(count), int(lines), int(skip) };
            return true;
        }
    }
    return false;
}

// The formats Qt's smooth scaler takes as they are.
bool scalesAsItIs(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64_Premultiplied:
        return true;
    default:
        return false;
    }
}

// Scales the picture to width w (fitting horizontally) or height h keeping its aspect ratio, as
// the w x h canvas shows it: a picture whose whole scale would take more than WholeScaleBytes is
// scaled only in its middle part, the lines the canvas keeps, by the smooth scaler whatever its
// format; a part that can not be found gives no frame. One thinner than a line after scaling
// becomes one line.
QImage scaledToFit(const QImage &picture, int w, int h, Qt::Orientation fit)
{
    const bool horizontal = fit == Qt::Horizontal;
    const int along = horizontal ? picture.width() : picture.height();
    const int across = horizontal ? picture.height() : picture.width();
    const int shown = horizontal ? h : w;
    const int64_t scaledAcross = qRound64(qreal(horizontal ? w : h) / along * across);
    if (scaledAcross < 1)
        return horizontal ? picture.scaled(w, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          : picture.scaled(1, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (4 * scaledAcross * (horizontal ? w : h) <= WholeScaleBytes || scaledAcross <= across)
        return horizontal ? picture.scaledToWidth(w, Qt::SmoothTransformation)
                          : picture.scaledToHeight(h, Qt::SmoothTransformation);
    Cut cut;
    if (!findCut(across, scaledAcross, (scaledAcross - shown) / 2, shown, &cut))
        return QImage();
    // Converted as Qt converts a format its smooth scaler does not take, and back after.
    const bool asItIs = scalesAsItIs(picture.format());
    const QImage::Format scaledFormat = asItIs ? picture.format()
                                        : picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                    : QImage::Format_RGB32;
    const QImage part = horizontal ? picture.copy(0, cut.from, along, cut.count)
                                         .convertToFormat(scaledFormat)
                                         .scaled(w, cut.scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                         .copy(0, cut.skip, w, shown)
                                   : picture.copy(cut.from, 0, cut.count, along)
                                         .convertToFormat(scaledFormat)
                                         .scaled(cut.scaled, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                         .copy(cut.skip, 0, shown, h);
    switch (picture.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        return part;
    default:
        return asItIs ? part : part.convertToFormat(picture.format());
    }
}

QImage fitted(const QImage &picture, int w, int h, ResizeMode mode)
{
    QImage placed;
    switch (mode) {
    case FitBoth:
        placed = picture.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        break;
    case FitHorizontally:
        placed = scaledToFit(picture, w, h, Qt::Horizontal);
        break;
    case FitVertically:
        placed = scaledToFit(picture, w, h, Qt::Vertical);
        break;
    case StretchToFit:
        return picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    case CenterNoResize:
        placed = picture;
        break;
    }
    if (placed.isNull())
        return QImage();
    return centerOnCanvas(placed, w, h, Qt::black);
}

} // namespace

QImage fitFrame(const QImage &picture, int w, int h, ResizeMode mode)
{
    // A picture that could not be made (out of memory) gives no frame, never a black one.
    if (picture.isNull())
        return QImage();
    // Qt's smooth scaler takes its working tables with new, which throws where memory runs out,
    // while the pictures themselves come back null: either way the frame cannot be made.
    try {
        return fitted(picture, w, h, mode);
    } catch (const std::bad_alloc &) {
        return QImage();
    }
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
