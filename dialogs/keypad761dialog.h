/*
 * Declares the 761 keypad dialog, a KeypadDialog whose widgets come from its generated Ui form.
 */
#ifndef KEYPAD761DIALOG_H
#define KEYPAD761DIALOG_H

#include "keypaddialog.h"

namespace Ui {
class Keypad761Dialog;
}

class Keypad761Dialog : public KeypadDialog
{
    Q_OBJECT

public:
    explicit Keypad761Dialog(QWidget *parent);
    ~Keypad761Dialog() override;

private:
    Ui::Keypad761Dialog *ui;
};

#endif
