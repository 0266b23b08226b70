#ifndef DOW761DIALOG_H
#define DOW761DIALOG_H

#include <QPointer>

#include <cstdint>

#include "hvpacket.h"
#include "onewire.h"
#include "threadeddialog.h"

namespace Ui {
class DOW761Dialog;
}
class DOWSensorScan;

// Lists the 1-Wire devices of every family on the module's bus or a NODEX board; on the 761
// family it runs one transaction at a time with the device of the current row.
class DOW761Dialog : public ThreadedDialog
{
    Q_OBJECT

public:
    DOW761Dialog(QWidget *parent, int model);
    ~DOW761Dialog() override;

public slots:
    void updateDOWDeviceInformation(hvPacket_t packet);
    void updateDOWInformation(uchar *data, int dataLength);
    void rescan();
    void dowNODEXChanged(int NODEX);
    void sensorScanComplete();
    void cellChanged(int row, int col);
    void sendDOWPacket();

protected:
    void stopWorkers() override;

private:
    void startDeviceScan(bool reboot);

    Ui::DOW761Dialog *ui;
    const int model;
    int board = 0;
    QPointer<DOWSensorScan> scan;
    bool scanning = false;
    // Family code of the device last found at each index; 0 for none.
    uint8_t deviceTypes[OneWireIndexCount] = {};
};

#endif
