/*
 * Lists the 1-Wire devices that a DOWSensorScan thread finds and sends a transaction to the device
 * of the current row. Each scan clears the table, disables both buttons and runs on a new thread.
 * Its finished signal ends scanning only if that thread is still the current scan. Device replies
 * fill a row and record its family code in deviceTypes, and that code, the scanning flag and the
 * row range together decide whether Send is enabled. Transaction replies fill the last column of
 * the row named by their first byte.
 */
#include "dow761dialog.h"
#include "ui_dow761dialog.h"

#include <QTableWidget>

#include "modulefamily.h"
#include "onewirescan.h"
#include "sensortable.h"

DOW761Dialog::DOW761Dialog(QWidget *parent, int model)
    : ThreadedDialog(parent)
    , ui(new Ui::DOW761Dialog)
    , model(model)
{
    ui->setupUi(this);
    // A row made current by the keyboard is the transaction's target as much as a pressed one.
    connect(ui->listTW, SIGNAL(currentCellChanged(int, int, int, int)), this, SLOT(cellChanged(int, int)));
    // On graphic models the scan goes through a NODEX board, so the board selector is shown and
    // the button warns of the reboot.
    if (isGraphicModel(model)) {
        ui->dowNODEXGB->show();
        ui->dowSRGB->hide();
        ui->scanPB->setText(tr("Scan For Devices (reboots NODEX's)"));
    } else {
        ui->dowNODEXGB->hide();
        ui->dowSRGB->show();
    }
    // The first scan starts on construction, without a reboot, for board 0.
    startDeviceScan(false);
}

DOW761Dialog::~DOW761Dialog()
{
    stopWorkers();
    delete ui;
}

void DOW761Dialog::stopWorkers()
{
    if (scan)
        scan->stopAndWait();
}

void DOW761Dialog::startDeviceScan(bool reboot)
{
    scanning = true;
    setCursor(Qt::WaitCursor);
    // clear also removes the header items, so the labels are set again below.
    ui->listTW->clear();
    ui->scanPB->setEnabled(false);
    ui->sendPacketPB->setEnabled(false);
    ui->listTW->setHorizontalHeaderLabels(
        { tr("index"), tr("type (hex)"), tr("unique id (hex)"), tr("last data sent"), tr("last data recieved") });
    ui->listTW->horizontalHeader()->show();

    // The old scan is stopped and waited for before it is replaced; its finished signal may still
    // arrive, and sensorScanComplete ignores it.
    stopWorkers();
    scan = new DOWSensorScan(this, model, board, reboot);
    forwardPackets(scan);
    connect(scan, SIGNAL(finished()), this, SLOT(sensorScanComplete()));
    connect(scan, SIGNAL(finished()), scan, SLOT(deleteLater()));
    scan->start(QThread::InheritPriority);
}

void DOW761Dialog::sensorScanComplete()
{
    // A scan replaced by a newer one finishes too; only the current one ends the scanning.
    if (sender() != scan)
        return;
    scanning = false;
    setCursor(Qt::ArrowCursor);
    ui->scanPB->setEnabled(true);
    // setCurrentCell signals only when the cell changes, so cellChanged is called directly to
    // refresh the Send button when row 0 was already current.
    ui->listTW->setCurrentCell(0, 0);
    cellChanged(0, 0);
}

void DOW761Dialog::rescan()
{
    startDeviceScan(true);
}

void DOW761Dialog::dowNODEXChanged(int NODEX)
{
    board = NODEX;
    startDeviceScan(false);
}

void DOW761Dialog::cellChanged(int row, int)
{
    // Row -1 arrives when no cell is current; the range check also guards the deviceTypes index,
    // which is read only when the row is valid.
    const bool valid = row >= 0 && row < OneWireIndexCount;
    ui->selectedDeviceL->setText(valid ? QString::number(row) : tr("NA"));
    ui->sendPacketPB->setEnabled(valid && deviceTypes[row] != 0 && !scanning);
}

void DOW761Dialog::sendDOWPacket()
{
    const int row = ui->listTW->currentRow();
    if (row < 0 || row >= OneWireIndexCount)
        return;
    const QString text = ui->dataLE->text();
    emit sendPacket(dowTransactionPacket(row, ui->recieveSB->value(), text));
    // The sent text is kept in column 3 of the device's row.
    setSensorCell(ui->listTW, row, 3, text);
}

void DOW761Dialog::updateDOWDeviceInformation(hvPacket_t packet)
{
    OneWireDevice device;
    // Packets that are not device reports, and on graphic models reports from another board, are
    // dropped.
    if (!decodeOneWireDevice(packet, isGraphicModel(model), board, &device))
        return;
    const uint64_t id = oneWireId(device.rom, 0);
    // An id of 0 counts as no device, so the row stays empty.
    if (id == 0)
        return;
    deviceTypes[device.index] = device.rom[0];
    setSensorCell(ui->listTW, device.index, 0, QString::number(device.index));
    setSensorCell(ui->listTW, device.index, 1, QString::number(device.rom[0], 16).toUpper());
    setSensorCell(ui->listTW, device.index, 2, QString::number(id, 16).toUpper());
    // The row shown may just have become a device.
    if (device.index == ui->listTW->currentRow())
        cellChanged(device.index, 0);
}

void DOW761Dialog::updateDOWInformation(uchar *data, int dataLength)
{
    // The first byte is the device index and is checked against the table's range before it is
    // used as a row.
    if (!data || dataLength < 1 || data[0] >= OneWireIndexCount)
        return;
    setSensorCell(ui->listTW, data[0], 4, dowReplyText(data, dataLength));
}
