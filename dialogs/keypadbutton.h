#ifndef KEYPADBUTTON_H
#define KEYPADBUTTON_H

#include <QGraphicsItem>
#include <QImage>

// One key of a keypad picture: its highlighted image, drawn over the photograph only while the
// key is held.
class KeypadButton : public QGraphicsItem
{
public:
    KeypadButton(const QString &imagePath, int x, int y);

    void setPressed(bool pressed) { this->pressed = pressed; }
    bool isPressed() const { return pressed; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QImage image;
    bool pressed = false;
};

using Keypad761Button = KeypadButton;
using Keypad741Button = KeypadButton;

#endif
