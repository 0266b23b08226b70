/*
 * Turns one character of a desktop font into a grey, cell-sized image and measures characters to
 * size that cell. Measuring and drawing both go through glyphFont, so they use the same point size
 * and antialias strategy. renderGlyph uses a hand-edited slot first, fitted by recropGlyph.
 * Otherwise it draws black on white, can merge in a non-antialiased copy and sharpen, and then
 * makes every pixel grey. screenGeometry is plain arithmetic on the cell, trims and spacing
 * against the fixed screen size.
 */
#include "glyphsmith/glyphrender.h"

#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>

#include "glyphsmith/fontfile.h"
#include "greyvalue.h"

namespace glyphsmith {

static constexpr QPainter::RenderHints GlyphHints =
    QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;
static constexpr int MeasureCanvas = 100;

// Grows with the square of ink: ink * ink * 2.2 / 120, truncated and clamped to 0..255. For
// example ink 60 gives 0.5 * 2.2 * 60 = 66, while ink 120 gives 264 and clamps to 255.
int sharpenInk(int ink)
{
    // The curve is defined on a single-precision ratio widened to double.
    const double ratio = double(float(ink) / 120.0f);
    const int v = int(ratio * 2.2 * ink);
    return std::clamp(v, 0, 255);
}

int stepGrey(int grey, bool lighter)
{
    // Clamping before the step keeps the result in 0..255. Grey 240 made lighter gives 223 + 32 =
    // 255, and grey 10 made darker gives 32 - 32 = 0.
    return lighter ? std::min(grey, 223) + 32 : std::max(grey, 32) - 32;
}

int greyOf(QRgb pixel)
{
    return greyValue(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

QFont glyphFont(QFont font, int pointSize, bool aa)
{
    font.setPointSize(std::max(pointSize, 1));
    font.setStyleStrategy(aa ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
}

static QString charText(int code)
{
    return QString(QChar(char16_t(code)));
}

QSize measureGlyph(const QFont &font, int pointSize, int code, bool aa)
{
    QImage canvas(MeasureCanvas, MeasureCanvas, QImage::Format_RGB32);
    QPainter painter(&canvas);
    painter.setRenderHints(GlyphHints);
    painter.setFont(glyphFont(font, pointSize, aa));
    const QRectF box = painter.boundingRect(QRectF(0, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                                            charText(code));
    return QSize(qRound(box.width()), qRound(box.height()));
}

QSize measureCell(const QFont &font, int pointSize, int first, int end, bool aa)
{
    // Starts at -1, so an empty range, or one the font has no character in, reports (-1, -1).
    QSize cell(-1, -1);
    const QRawFont raw = QRawFont::fromFont(font);
    for (int code = first; code < end; ++code) {
        if (!raw.supportsCharacter(QChar(char16_t(code))))
            continue;
        const QSize size = measureGlyph(font, pointSize, code, aa);
        cell.setWidth(std::max(cell.width(), size.width()));
        cell.setHeight(std::max(cell.height(), size.height()));
    }
    return cell;
}

static void drawChar(QImage *image, const QFont &font, int code)
{
    image->fill(Qt::white);
    QPainter painter(image);
    painter.setRenderHints(GlyphHints);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, image->width(), image->height()), Qt::AlignLeft | Qt::AlignTop,
                     charText(code));
}

QImage renderGlyph(const GlyphSlot *glyphSlots, const QFont &font, int pointSize, int code, int width,
                   int height, bool aa, bool merge, bool darken)
{
    // A custom slot wins over the font even when the size is not positive; recropGlyph then
    // returns a null image.
    if (glyphSlots && code >= 0 && code < GlyphSlotCount && glyphSlots[code].custom)
        return recropGlyph(glyphSlots[code].image, width, height);
    if (width <= 0 || height <= 0)
        return QImage();

    QFont drawFont = glyphFont(font, pointSize, aa);
    QImage image(width, height, QImage::Format_RGB32);
    drawChar(&image, drawFont, code);
    // Darken composition keeps the darker value of each channel, so the hard-edged copy adds full
    // black wherever it has ink.
    if (merge) {
        drawFont.setStyleStrategy(QFont::NoAntialias);
        QImage plain(width, height, QImage::Format_RGB32);
        drawChar(&plain, drawFont, code);
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Darken);
        painter.drawImage(0, 0, plain);
    }
    // Glyphs are kept as grey pixels, whatever colour fringes the text rasteriser adds.
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grey = greyOf(line[x]);
            // Grey is turned into ink, sharpened and turned back. Grey 195 is ink 60, sharpened to
            // 66 and shown as 189; grey 135 is ink 120 and is shown as 0.
            const int shown = darken ? 255 - sharpenInk(255 - grey) : grey;
            line[x] = qRgb(shown, shown, shown);
        }
    }
    return image;
}

QImage recropGlyph(const QImage &image, int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    if (image.size() == QSize(width, height) && image.format() == QImage::Format_RGB32)
        return image;
    QImage out(width, height, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    // Source mode copies without blending, so white remains only where the source does not reach.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, image);
    return out;
}

ScreenGeometry screenGeometry(int cellWidth, int cellHeight, const CellTrims &trims,
                              int spaceRight, int spaceBelow, bool center)
{
    ScreenGeometry g;
    g.glyphWidth = cellWidth - trims.left - trims.right;
    g.glyphHeight = cellHeight - trims.top - trims.bottom;
    const int pitchX = g.glyphWidth + spaceRight;
    const int pitchY = g.glyphHeight + spaceBelow;
    if (cellWidth < 0 || cellHeight < 0 || pitchX <= 0 || pitchY <= 0)
        return g;
    g.valid = true;
    // Example: a 12 x 16 glyph with spacing 1 and 2 has a pitch of 13 x 18. That gives 244 / 13 =
    // 18 columns with 10 pixels spare and 68 / 18 = 3 rows with 14 spare; centred, the borders are
    // 5 and 5, and 7 and 7.
    g.columns = ScreenWidth / pitchX;
    g.rows = ScreenHeight / pitchY;
    const int spareX = ScreenWidth - g.columns * pitchX;
    const int spareY = ScreenHeight - g.rows * pitchY;
    g.leftBorder = center ? spareX / 2 : 0;
    g.topBorder = center ? spareY / 2 : 0;
    g.rightBorder = spareX - g.leftBorder;
    g.bottomBorder = spareY - g.topBorder;
    return g;
}

} // namespace glyphsmith
