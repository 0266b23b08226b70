/*
 * Draws a keypad picture with the held keys highlighted. setUpKeypad builds the scene of key items
 * once. updateKey turns each key report code into a press or a release through keypadEvent.
 * Showing the dialog sends command 0x17 with the report mask. setUpKeypad must run before
 * updateKey, which uses the scene and the buttons list.
 */
#include "keypaddialog.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPixmap>

#include "keypadbutton.h"

KeypadEvent keypadEvent(int code, int firstPressCode, int keyCount)
{
    KeypadEvent event;
    const int offset = code - firstPressCode;
    // Press codes take offsets 0 to keyCount-1 and releases keyCount to 2*keyCount-1. For example,
    // with firstPressCode 10 and 12 keys, code 25 gives offset 15, so key 3 is released.
    if (offset < 0 || offset >= 2 * keyCount)
        return event;
    event.key = offset % keyCount;
    event.pressed = offset < keyCount;
    return event;
}

KeypadDialog::KeypadDialog(QWidget *parent)
    : QDialog(parent)
{
}

void KeypadDialog::setUpKeypad(
    QGraphicsView *view, const QString &background, const QList<Key> &keys, int firstPressCode, uint8_t reportMask)
{
    this->firstPressCode = firstPressCode;
    this->reportMask = reportMask;
    // The scene is exactly the view's minimum size, so each key's x and y are in that view's
    // pixels.
    const QSize size = view->minimumSize();
    scene = new QGraphicsScene(0, 0, size.width(), size.height(), this);
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    for (const Key &key : keys) {
        auto *button = new KeypadButton(QString::fromLatin1(key.image), key.x, key.y);
        buttons.append(button);
        scene->addItem(button);
    }
    view->setBackgroundBrush(QPixmap(background));
    view->setScene(scene);
}

bool KeypadDialog::isKeyPressed(int key) const
{
    return key >= 0 && key < buttons.size() && buttons[key]->isPressed();
}

void KeypadDialog::updateKey(int key)
{
    const KeypadEvent event = keypadEvent(key, firstPressCode, int(buttons.size()));
    if (event.key >= 0)
        buttons[event.key]->setPressed(event.pressed);
    scene->update();
}

void KeypadDialog::showEvent(QShowEvent *event)
{
    hvPacket_t packet;
    packet.command = 0x17;
    packet.data_length = 2;
    packet.data[0] = reportMask;
    packet.data[1] = reportMask;
    emit sendPacket(packet);
    QDialog::showEvent(event);
}
