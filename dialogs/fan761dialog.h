#ifndef FAN761DIALOG_H
#define FAN761DIALOG_H

#include <QTimer>

#include <cstdint>

#include "fanpackets.h"
#include "hvpacket.h"
#include "threadeddialog.h"

namespace Ui {
class Fan761Dialog;
}
class QCheckBox;
class QDial;
class QLabel;
class QSpinBox;
class Fan761Poll;
struct ModuleVersion;

// Power and glitch filter of four fans and their measured speeds: the module's own fans (761
// family, speeds reported by the module) or those of a NODEX board (graphic family, speeds
// polled by a thread). Each show and each board change reads the settings back.
class Fan761Dialog : public ThreadedDialog
{
    Q_OBJECT

public:
    Fan761Dialog(QWidget *parent, ModuleVersion *module);
    ~Fan761Dialog() override;

public slots:
    void fanPowerChanged(int value);
    void fanGlitchChanged(int value);
    void fanRPMToggled(bool state);
    void fanNODEXChanged(int board);
    void updateFanInformation(hvPacket_t packet);

protected:
    void showEvent(QShowEvent *event) override;
    void stopWorkers() override;

private slots:
    void readBackDone();

private:
    // Replies to a read-back that arrive within this time count as its own; the power and
    // glitch controls send nothing meanwhile.
    static constexpr int ReadBackMs = 50;

    bool graphic() const;
    void stopPolling();
    void showSpeedsOff();

    Ui::Fan761Dialog *ui;
    ModuleVersion *module;
    int board = 0;
    bool busy = false;
    QTimer readBackTimer;
    Fan761Poll *pollThread = nullptr;
    // The board's fail-safe settings as last read back; a glitch change sends them unchanged.
    bool failSafeKnown = false;
    uint8_t failSafeMask = 0;
    uint8_t failSafeTimeout = 0;

    QDial *dials[FanCount];
    QLabel *powerLabels[FanCount];
    QSpinBox *glitches[FanCount];
    QCheckBox *rpmBoxes[FanCount];
    QSpinBox *pulsesPerRev[FanCount];
    QLabel *rpmLabels[FanCount];
};

#endif
