#ifndef DISPLAY761DIALOG_H
#define DISPLAY761DIALOG_H

#include <QDialog>
#include <QTimer>

#include "hvpacket.h"

namespace Ui {
class Display761Dialog;
}

// Four text lines, and brightness and contrast sent together 50 ms after the last slider move.
class Display761Dialog : public QDialog
{
    Q_OBJECT

public:
    Display761Dialog(QWidget *parent, int model);
    ~Display761Dialog() override;

signals:
    void sendPacket(hvPacket_t packet);

public slots:
    void sendLine1();
    void sendLine2();
    void sendLine3();
    void sendLine4();
    void on_line1LE_returnPressed();
    void on_line2LE_returnPressed();
    void on_line3LE_returnPressed();
    void on_line4LE_returnPressed();
    void brightnessUpdated(int value);
    void contrastUpdated(int value);
    void timerUpdate();
    void updateBrightnessContrast(int brightness, int contrast);

protected:
    void showEvent(QShowEvent *event) override;

private:
    static constexpr int SendDelayMs = 50;

    void sendTextLine(int line, const QString &text);

    Ui::Display761Dialog *ui;
    QTimer sendTimer;
    int model;
    bool updating = false;
    // A slider stands at 0 until the module's value or the user's arrives; only a known value
    // is sent, so that moving one slider never writes the other's placeholder.
    bool brightnessKnown = false;
    bool contrastKnown = false;
};

#endif
