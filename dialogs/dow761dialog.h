#ifndef DOW761DIALOG_H
#define DOW761DIALOG_H

#include <QDialog>
#include <QPointer>

#include <cstdint>

#include "hvpacket.h"
#include "onewire.h"

namespace Ui {
class DOW761Dialog;
}
class DOWSensorScan;

// Lists the 1-Wire devices of every family on the module's bus or a NODEX board; on the 761
// family it runs one transaction at a time with the device of the current row.
class DOW761Dialog : public QDialog
{
    Q_OBJECT

public:
    DOW761Dialog(QWidget *parent, int model);
    ~DOW761Dialog() override;

signals:
    void sendPacket(hvPacket_t packet);

public slots:
    void updateDOWDeviceInformation(hvPacket_t packet);
    void updateDOWInformation(uchar *data, int dataLength);
    void rescan();
    void dowNODEXChanged(int NODEX);
    void sensorScanComplete();
    void cellChanged(int row, int col);
    void sendDOWPacket();
    // The port closed: nothing more can be sent, so the scan stops.
    void portClosed();

protected:
    void hideEvent(QHideEvent *event) override;

private slots:
    void forwardPacket(hvPacket_t packet);

private:
    void startDeviceScan(bool reboot);
    void stopScan();

    Ui::DOW761Dialog *ui;
    const int model;
    int board = 0;
    QPointer<DOWSensorScan> scan;
    bool scanning = false;
    // Family code of the device last found at each index; 0 for none.
    uint8_t deviceTypes[OneWireIndexCount] = {};
};

#endif
