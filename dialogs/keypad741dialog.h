/*
 * Declares the 741 keypad dialog, a KeypadDialog that owns its generated form.
 */
#ifndef KEYPAD741DIALOG_H
#define KEYPAD741DIALOG_H

#include "keypaddialog.h"

namespace Ui {
class Keypad741Dialog;
}

class Keypad741Dialog : public KeypadDialog
{
    Q_OBJECT

public:
    explicit Keypad741Dialog(QWidget *parent);
    ~Keypad741Dialog() override;

private:
    Ui::Keypad741Dialog *ui;
};

#endif
