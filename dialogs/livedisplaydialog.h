// Configures up to eight live display fields that the module keeps up to date on its own
// screen: a temperature, a fan speed or a fan power each. Write-only: it reads nothing back.
#ifndef LIVEDISPLAYDIALOG_H
#define LIVEDISPLAYDIALOG_H

#include <QDialog>

#include "hvpacket.h"
#include "livedisplaypackets.h"

class QComboBox;
class QSpinBox;

namespace Ui {
class LiveDisplayDialog;
}

class LiveDisplayDialog : public QDialog
{
    Q_OBJECT

public:
    LiveDisplayDialog(QWidget *parent, int model);
    ~LiveDisplayDialog() override;

signals:
    bool sendPacket(hvPacket_t packet);

private slots:
    void slotFunctionChanged(int value);
    void sendButtonPressed();

private:
    struct SlotRow
    {
        QComboBox *function;
        QSpinBox *board;
        QSpinBox *sensor;
        QComboBox *digits;
        QSpinBox *column;
        QSpinBox *row;
        QSpinBox *pulsesPerRev;
        QComboBox *unit;
    };

    void updateSlotWidgets(int index);

    Ui::LiveDisplayDialog *ui;
    int model;
    SlotRow rows[LIVE_DISPLAY_ROWS];
};

#endif
