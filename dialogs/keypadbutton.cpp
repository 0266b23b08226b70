#include "keypadbutton.h"

#include <QPainter>

// The item stands at the key's place, so that what it paints lies inside its bounding rectangle.
KeypadButton::KeypadButton(const QString &imagePath, int x, int y)
    : image(imagePath)
{
    setPos(x, y);
}

QRectF KeypadButton::boundingRect() const
{
    return QRectF(0, 0, image.width(), image.height());
}

void KeypadButton::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (pressed)
        painter->drawImage(0, 0, image);
}
