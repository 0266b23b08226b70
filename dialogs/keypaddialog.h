#ifndef KEYPADDIALOG_H
#define KEYPADDIALOG_H

#include <QDialog>
#include <QList>

#include "hvpacket.h"

class QGraphicsScene;
class QGraphicsView;
class KeypadButton;

// Which key a code of the module's key report names and whether it is now held; key is -1
// for a code that is not one of this keypad's. A keypad's press codes run from firstPressCode
// in key order, its release codes follow them.
struct KeypadEvent
{
    int key = -1;
    bool pressed = false;
};
KeypadEvent keypadEvent(int code, int firstPressCode, int keyCount);

// What the 761 and 741 keypad dialogs share: a photograph of the keypad with the held keys
// drawn highlighted over it, fed by the key reports; showing the dialog switches the module's
// reporting on for all of its keys.
class KeypadDialog : public QDialog
{
    Q_OBJECT

public:
    struct Key
    {
        const char *image;
        int x;
        int y;
    };

    bool isKeyPressed(int key) const;

signals:
    void sendPacket(hvPacket_t packet);

public slots:
    void updateKey(int key);

protected:
    explicit KeypadDialog(QWidget *parent);

    void setUpKeypad(QGraphicsView *view, const QString &background, const QList<Key> &keys, int firstPressCode,
        uint8_t reportMask);
    void showEvent(QShowEvent *event) override;

private:
    QGraphicsScene *scene = nullptr;
    QList<KeypadButton *> buttons;
    int firstPressCode = 0;
    uint8_t reportMask = 0;
};

#endif
