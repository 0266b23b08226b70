#include "keypad761dialog.h"
#include "ui_keypad761dialog.h"

// Up, down, left, right, tick and cross: press codes 1 to 6, release codes 7 to 12.
static const QList<KeypadDialog::Key> keys761 = {
    { ":/761keypad_up.png", 106, 10 },
    { ":/761keypad_down.png", 105, 169 },
    { ":/761keypad_left.png", 24, 91 },
    { ":/761keypad_right.png", 182, 92 },
    { ":/761keypad_tick.png", 101, 87 },
    { ":/761keypad_cross.png", 27, 174 },
};

Keypad761Dialog::Keypad761Dialog(QWidget *parent)
    : KeypadDialog(parent)
    , ui(new Ui::Keypad761Dialog)
{
    ui->setupUi(this);
    setUpKeypad(ui->view, QStringLiteral(":/761keypad.png"), keys761, 1, 0x3F);
}

Keypad761Dialog::~Keypad761Dialog()
{
    delete ui;
}
