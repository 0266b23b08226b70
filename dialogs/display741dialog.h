#ifndef DISPLAY741DIALOG_H
#define DISPLAY741DIALOG_H

#include <QDialog>

#include "hvpacket.h"

namespace Ui {
class Display741Dialog;
}

// The character modules 284, 741 and 743: two text lines, and brightness and contrast sent as
// the sliders move, in the model's own packet formats and scaling.
class Display741Dialog : public QDialog
{
    Q_OBJECT

public:
    Display741Dialog(QWidget *parent, int model);
    ~Display741Dialog() override;

signals:
    void sendPacket(hvPacket_t packet);

public slots:
    void sendLine1();
    void sendLine2();
    void brightnessUpdated(int value);
    void contrastUpdated(int value);
    void updateBrightnessContrast(int brightness, int contrast);

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::Display741Dialog *ui;
    int model;
    bool updating = false;
};

#endif
