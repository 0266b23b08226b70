#ifndef TEMPERATURE761DIALOG_H
#define TEMPERATURE761DIALOG_H

#include <QPointer>

#include <atomic>
#include <cstdint>

#include "hvpacket.h"
#include "onewire.h"
#include "threadeddialog.h"

namespace Ui {
class Temperature761Dialog;
}
class SensorScan;
class TempPollThread;

// Finds the DS18B20 and DS1822 sensors on the module's 1-Wire bus or on a NODEX board and shows
// their temperatures: reported by the module (761 family) or polled by a thread (graphic family).
class Temperature761Dialog : public ThreadedDialog
{
    Q_OBJECT

public:
    Temperature761Dialog(QWidget *parent, int model);
    ~Temperature761Dialog() override;

public slots:
    void updateTempInformation(hvPacket_t packet);
    void sensorScanComplete();
    void toggleUpdating();
    void rescan();
    void tempNODEXChanged(int board);

protected:
    void showEvent(QShowEvent *event) override;
    void stopWorkers() override;

private:
    void startSensorScan(bool reboot);
    void stopScan();
    void stopPolling();

    Ui::Temperature761Dialog *ui;
    const int model;
    const bool graphic;
    int board = 0;
    QPointer<SensorScan> scan;
    TempPollThread *pollThread = nullptr;
    bool updating = false;
    bool scanning = false;
    // Read by the poll thread while replies change them here.
    std::atomic<uint64_t> sensorIds[OneWireIndexCount] = {};
};

#endif
