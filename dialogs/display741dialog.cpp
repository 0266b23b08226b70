/*
 * Drives the character modules' two text lines, and their brightness and contrast, which go out
 * through sendPacket as soon as a slider moves. Contrast is scaled to the model's range chosen by
 * halfScaleContrast. updateBrightnessContrast shows the module's own values, and its updating flag
 * keeps the change slots from sending them back.
 */
#include "display741dialog.h"
#include "ui_display741dialog.h"

#include "displaypackets.h"

Display741Dialog::Display741Dialog(QWidget *parent, int model)
    : QDialog(parent)
    , ui(new Ui::Display741Dialog)
    , model(model)
{
    ui->setupUi(this);
}

Display741Dialog::~Display741Dialog()
{
    delete ui;
}

void Display741Dialog::sendLine1()
{
    emit sendPacket(display741TextPacket(model, 1, ui->line1LE->text()));
}

void Display741Dialog::sendLine2()
{
    emit sendPacket(display741TextPacket(model, 2, ui->line2LE->text()));
}

void Display741Dialog::brightnessUpdated(int value)
{
    if (updating)
        return;
    ui->brightnessPctL->setText(tr("%1%").arg(value));
    emit sendPacket(brightnessPacket(value));
}

void Display741Dialog::contrastUpdated(int value)
{
    if (updating)
        return;
    ui->contrastPctL->setText(tr("%1%").arg(value));
    // The slider percentage is scaled per model: 60% goes out as 30 on models 284 and 743 and as
    // 153 on the others.
    emit sendPacket(contrastPacket(contrastByte(value, halfScaleContrast(model))));
}

void Display741Dialog::updateBrightnessContrast(int brightness, int contrast)
{
    // While updating is set, brightnessUpdated and contrastUpdated return at once, so moving the
    // sliders here writes nothing back to the module.
    updating = true;
    const int b = brightnessPercent(brightness);
    // The module's contrast is taken as 0 to 255 and shown as a percentage: 128 shows as 50%.
    const int c = contrastPercent(contrast);
    ui->brightnessHS->setValue(b);
    ui->brightnessPctL->setText(tr("%1%").arg(b));
    ui->contrastHS->setValue(c);
    ui->contrastPctL->setText(tr("%1%").arg(c));
    updating = false;
}

void Display741Dialog::showEvent(QShowEvent *event)
{
    // Each time the dialog is shown, command 0x1E asks the module for its values.
    hvPacket_t query;
    query.command = 0x1E;
    emit sendPacket(query);
    QDialog::showEvent(event);
}
