// The GPIO dialog: the module's pins with their live settings, one pin's settings edited and
// sent, and for the ADC models a realtime plot of the two analogue inputs.
#ifndef IO761DIALOG_H
#define IO761DIALOG_H

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

#include <qcustomplot.h>

#include <cstdint>

#include "gpiopintables.h"
#include "hvpacket.h"

class ADCScan;
class GPIOScan;
struct ModuleVersion;

namespace Ui {
class IO761Dialog;
}

class IO761Dialog : public QDialog
{
    Q_OBJECT

public:
    IO761Dialog(QWidget *parent, ModuleVersion *module);
    ~IO761Dialog() override;

    enum
    {
        PinInfoCount = 30
    };
    struct PinInfo
    {
        uint8_t pinState = 0xFF;
        uint8_t outputValue = 0xFF;
        uint8_t configuration = 0xFF;
    };

signals:
    bool sendPacket(hvPacket_t packet);

public slots:
    void GPIOScanComplete();
    void updateGPIOInformation(hvPacket_t packet);
    void doRescan();
    void modeChanged(int value);
    void outputChanged(int value);
    void updatePort();
    void cellSelected(int row, int col);
    void updateGPIOTable(hvPacket_t packet);
    void updateADCPlot(hvPacket_t packet);
    void onADCRangeChanged(QCPRange range);
    // Stops both threads; what they had queued is not sent.
    void portClosed();

protected:
    void hideEvent(QHideEvent *event) override;

private slots:
    void on_ADCMonitorPB_clicked();
    void on_adcClosePB_clicked();
    void on_adc0CB_toggled(bool);
    void on_adc1CB_toggled(bool);
    void on_updatePeriodCB_currentIndexChanged(int index);
    void on_resetViewPB_clicked();
    void on_IO761Dialog_finished(int result);
    void forwardScanPacket(hvPacket_t packet);
    void forwardAdcPacket(hvPacket_t packet);
    void currentRowChanged(int row, int col, int previousRow, int previousCol);

private:
    void applyAdcSettings();
    void stopThreads();
    void showNoPin();

    Ui::IO761Dialog *ui;
    QPointer<GPIOScan> gpioScan;
    ModuleVersion *module;
    PinInfo pinInfo[PinInfoCount];
    ADCScan *adcScan = nullptr;
    bool adcMonitorOpen = false;
    QElapsedTimer adcTimer;
    bool adcRangeFrozen = false;
    // The pin whose settings the editor shows and "Update Port" sends; -1 for none.
    int selectedPin = -1;
};

#endif
