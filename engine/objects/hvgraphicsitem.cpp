/*
 * Shows one object's pixel buffer on a Qt graphics scene, reading everything from the record it
 * was given. boundingRect places the buffer at the record's position plus its paint offset.
 * bufferImage converts the buffer by pixel format. paint draws it with the style's opacity and a
 * dashed frame chosen by the global ObjectBorderMode.
 */
#include "hvgraphicsitem.h"

#include "colour565.h"

#include <QPainter>

// Shared by every item; a change shows at each item's next repaint.
int ObjectBorderMode = BorderWhenSelected;

HVGraphicsItem::HVGraphicsItem(QObject *parent, GfxObjectRecord *record)
    : QObject(parent), m_record(record)
{
    // Selectable only: without ItemIsMovable the scene cannot drag the item, so its position comes
    // from the record alone.
    setFlags(QGraphicsItem::ItemIsSelectable);
    setSelected(false);
    setZValue(record->z);
}

QRectF HVGraphicsItem::boundingRect() const
{
    // Example: x = 10 with paintOffsetX = -2 puts the left edge at 8. The size is always the
    // buffer's.
    return QRectF(double(m_record->x) + m_record->paintOffsetX, double(m_record->y) + m_record->paintOffsetY,
                  m_record->bufferWidth, m_record->bufferHeight);
}

QImage HVGraphicsItem::bufferImage(const GfxObjectRecord *record)
{
    // Returns a null image, and so the red block in paint, when the object is not set up, has no
    // buffer, has a zero side, or has a side too large for QImage's int sizes.
    if (!record->setUp || !record->bufferWidth || !record->bufferHeight || !record->buffer
        || record->bufferWidth > uint32_t(INT_MAX) || record->bufferHeight > uint32_t(INT_MAX))
        return QImage();
    const int width = int(record->bufferWidth), height = int(record->bufferHeight);
    const auto *bytes = static_cast<const uchar *>(record->buffer);

    switch (record->pixelFormat) {
    case GFX_PIXFMT_RGB565:
        // The wrapped image shares the record's memory; the conversion gives an image with its own
        // pixels.
        return QImage(bytes, width, height, qsizetype(width) * 2, QImage::Format_RGB16)
            .convertToFormat(QImage::Format_ARGB32);
    case GFX_PIXFMT_ARGB8888:
        // copy() detaches the result from the record's buffer, which a later resize frees.
        return QImage(bytes, width, height, qsizetype(width) * 4, QImage::Format_ARGB32).copy();
    case GFX_PIXFMT_ARGB1555: {
        QImage image(width, height, QImage::Format_ARGB32);
        if (image.isNull())
            return image;
        const auto *pixels = static_cast<const uint16_t *>(record->buffer);
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const uint16_t p = *pixels++;
                // Each five-bit channel moves to the top of its byte. For example, 0x7C00 gives
                // red 248, green 0 and blue 0, with alpha 0 because bit 15 is clear. Full
                // intensity comes out as 248, not 255.
                line[x] = qRgba((p >> 7) & 0xF8, (p >> 2) & 0xF8, (p << 3) & 0xF8, (p & 0x8000) ? 255 : 0);
            }
        }
        return image;
    }
    case GFX_PIXFMT_A8: {
        QImage image(width, height, QImage::Format_ARGB32);
        if (image.isNull())
            return image;
        // A8 buffers hold coverage only: each byte becomes the alpha of the style's text-A colour.
        const QColor text = expandRgb565(record->style.textA);
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = qRgba(text.red(), text.green(), text.blue(), *bytes++);
        }
        return image;
    }
    default:
        return QImage();
    }
}

void HVGraphicsItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF rect = boundingRect();
    const QImage image = bufferImage(m_record);
    if (image.isNull()) {
        // An object whose pixels are not ready shows where it is as a red block.
        painter->fillRect(rect, QColor(255, 0, 0));
        return;
    }

    // save and restore keep this item's opacity and pen from carrying over to whatever the painter
    // draws next.
    painter->save();
    painter->setOpacity(m_record->style.opacity / 255.0);
    painter->drawImage(rect.topLeft(), image);
    if (ObjectBorderMode != BorderNever && (isSelected() || ObjectBorderMode == BorderAlways)) {
        QPen pen(isSelected() ? Qt::yellow : Qt::gray, 0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
        painter->setOpacity(isSelected() ? 0.8 : 0.5);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // A one-pixel pen strokes right of and below the geometry: this covers exactly the
        // buffer's pixels.
        painter->drawRect(QRectF(rect.x(), rect.y(), rect.width() - 1, rect.height() - 1));
    }
    painter->restore();
}
