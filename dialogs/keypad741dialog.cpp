#include "keypad741dialog.h"
#include "ui_keypad741dialog.h"

// Upper left, upper right, lower left, lower right: press codes 13 to 16, release codes 17 to 20.
static const QList<KeypadDialog::Key> keys741 = {
    { ":/741keypad_pressed.png", 33, 23 },
    { ":/741keypad_pressed.png", 135, 23 },
    { ":/741keypad_pressed.png", 33, 121 },
    { ":/741keypad_pressed.png", 135, 121 },
};

Keypad741Dialog::Keypad741Dialog(QWidget *parent)
    : KeypadDialog(parent)
    , ui(new Ui::Keypad741Dialog)
{
    ui->setupUi(this);
    setUpKeypad(ui->view, QStringLiteral(":/741keypad.png"), keys741, 13, 0x0F);
}

Keypad741Dialog::~Keypad741Dialog()
{
    delete ui;
}
