// Shows and edits the automatic fan control of the four fans of one NODEX board: each fan's
// settings side by side, the followed sensors' temperatures and the fans' powers.
#ifndef AFCDIALOG_H
#define AFCDIALOG_H

#include <QDialog>

#include "afcpackets.h"
#include "hvpacket.h"

class QTimer;

namespace Ui {
class AFCDialog;
}

class AFCDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AFCDialog(QWidget *parent);
    ~AFCDialog() override;

signals:
    bool sendPacket(hvPacket_t packet);

public slots:
    void updateAFCInformation(hvPacket_t packet);
    // Stops both timers: a closed port has no module to ask.
    void portClosed();

protected:
    void hideEvent(QHideEvent *event) override;

private slots:
    void on_nodexNumberSB_valueChanged(int);
    void on_afcTW_cellPressed(int row, int column);
    void on_updateFromModulePB_clicked();
    void on_sendChangesPB_clicked();
    void on_enabledCB_clicked(bool state);
    void on_minimumFanSB_valueChanged(int v);
    void on_maximumFanSB_valueChanged(int v);
    void on_liveUpdateCB_clicked(bool state);
    void queryAFCTimerTimeout();
    void queryStatusTimerTimeout();

private:
    void selectFan(int fan);
    void resetFanColumn(int column);
    void refreshAFC();
    void setEditorEnabled(bool state);
    void setValueEditorsEnabled(bool state);
    void setEditorValues(int sensor, int target, int minimum, int maximum, int option,
        int responsiveness);
    void setCell(int row, int column, const QString &text, bool courier);
    void startStatusQueries();
    void stopTimers();

    AFCSettingsRecord fanRecords[AFC_FAN_COUNT];
    Ui::AFCDialog *ui;
    QTimer *queryAFCTimer;
    QTimer *queryStatusTimer;
    int selectedFan = -1;
};

#endif
