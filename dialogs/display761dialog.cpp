/*
 * Drives four 20-character text lines, sent on a button or on Return, and brightness and contrast
 * sent once the sliders come to rest. A slider move only restarts sendTimer, so timerUpdate sends
 * 50 ms after the last move, and it sends both values as long as each is known. On show the module
 * is queried, and updateBrightnessContrast loads its replies with updating set, so that loading
 * sends nothing.
 */
#include "display761dialog.h"
#include "ui_display761dialog.h"

#include "displaypackets.h"
#include "modulefamily.h"

Display761Dialog::Display761Dialog(QWidget *parent, int model)
    : QDialog(parent)
    , ui(new Ui::Display761Dialog)
    , model(model)
{
    // The timer is a member, so this connection lasts as long as the dialog.
    connect(&sendTimer, SIGNAL(timeout()), this, SLOT(timerUpdate()));
    ui->setupUi(this);
}

Display761Dialog::~Display761Dialog()
{
    delete ui;
}

void Display761Dialog::sendTextLine(int line, const QString &text)
{
    emit sendPacket(displayTextPacket(line, text, DisplayLineChars));
}

void Display761Dialog::sendLine1()
{
    sendTextLine(1, ui->line1LE->text());
}

void Display761Dialog::sendLine2()
{
    sendTextLine(2, ui->line2LE->text());
}

void Display761Dialog::sendLine3()
{
    sendTextLine(3, ui->line3LE->text());
}

void Display761Dialog::sendLine4()
{
    sendTextLine(4, ui->line4LE->text());
}

void Display761Dialog::on_line1LE_returnPressed()
{
    sendLine1();
}

void Display761Dialog::on_line2LE_returnPressed()
{
    sendLine2();
}

void Display761Dialog::on_line3LE_returnPressed()
{
    sendLine3();
}

void Display761Dialog::on_line4LE_returnPressed()
{
    sendLine4();
}

void Display761Dialog::brightnessUpdated(int value)
{
    if (updating)
        return;
    brightnessKnown = true;
    ui->brightnessPctL->setText(tr("%1%").arg(value));
    // start restarts a running timer, so a continuous drag sends nothing until 50 ms pass without
    // a move.
    sendTimer.start(SendDelayMs);
}

void Display761Dialog::contrastUpdated(int value)
{
    if (updating)
        return;
    contrastKnown = true;
    ui->contrastPctL->setText(tr("%1%").arg(value));
    sendTimer.start(SendDelayMs);
}

void Display761Dialog::timerUpdate()
{
    // The timer repeats unless stopped, so it is stopped here to send once for each pause.
    sendTimer.stop();
    if (brightnessKnown)
        emit sendPacket(brightnessPacket(ui->brightnessHS->value()));
    if (contrastKnown)
        emit sendPacket(contrastPacket(contrastByte(ui->contrastHS->value(), false)));
}

void Display761Dialog::updateBrightnessContrast(int brightness, int contrast)
{
    updating = true;
    // -1 marks a value the reply did not carry; that slider keeps its position and its known flag.
    if (brightness != -1) {
        const int b = brightnessPercent(brightness);
        ui->brightnessHS->setValue(b);
        ui->brightnessPctL->setText(tr("%1%").arg(b));
        brightnessKnown = true;
    }
    if (contrast != -1) {
        const int c = contrastPercent(contrast);
        ui->contrastHS->setValue(c);
        ui->contrastPctL->setText(tr("%1%").arg(c));
        contrastKnown = true;
    }
    updating = false;
}

void Display761Dialog::showEvent(QShowEvent *event)
{
    hvPacket_t query;
    // Graphic models are asked with 0x0D and 0x0E, the same command numbers as contrastPacket and
    // brightnessPacket; the others are asked with 0x1E.
    if (isGraphicModel(model)) {
        query.command = 0x0D;
        emit sendPacket(query);
        query.command = 0x0E;
        emit sendPacket(query);
    } else {
        query.command = 0x1E;
        emit sendPacket(query);
    }
    QDialog::showEvent(event);
}
