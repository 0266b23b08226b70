#ifndef HVGRAPHICSITEM_H
#define HVGRAPHICSITEM_H

#include "gfxobject.h"

#include <QGraphicsItem>
#include <QImage>
#include <QObject>

// When items draw their dashed border.
enum { BorderWhenSelected = 0, BorderAlways = 1, BorderNever = 2 };
extern int ObjectBorderMode;

// Shows one screen object on the scene: paints the record's pixel buffer where the record
// places it. The item never moves itself; its rectangle follows the record.
class HVGraphicsItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    HVGraphicsItem(QObject *parent, GfxObjectRecord *record);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Call before a change of the record's position or size.
    void announceGeometryChange() { prepareGeometryChange(); }

    // The record's buffer as a 32-bit ARGB image, or a null image when the record has nothing
    // to show yet.
    static QImage bufferImage(const GfxObjectRecord *record);

private:
    GfxObjectRecord *m_record;
};

#endif
