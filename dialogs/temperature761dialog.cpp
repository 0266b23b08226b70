/*
 * Lists the temperature sensors on the module's own bus or on a NODEX board, filled from replies
 * passed to updateTempInformation. Showing the dialog starts a SensorScan. Device replies fill a
 * row's index, type and id cells and record the id in sensorIds. Temperature replies fill the last
 * three cells once no scan is running. For updates, the graphic family runs a TempPollThread over
 * sensorIds, while the other family sends command 0x13 with a mask of the sensors found.
 */
#include "temperature761dialog.h"
#include "ui_temperature761dialog.h"

#include <QTableWidget>

#include "modulefamily.h"
#include "onewirescan.h"
#include "sensortable.h"
#include "temppollthread.h"

Temperature761Dialog::Temperature761Dialog(QWidget *parent, int model)
    : ThreadedDialog(parent)
    , ui(new Ui::Temperature761Dialog)
    , model(model)
    , graphic(isGraphicModel(model))
{
    ui->setupUi(this);
    if (graphic) {
        ui->rescanPB->setText(tr("Scan For Sensors (reboots all NODEX's)"));
        ui->toggleUpdatesPB->setText(tr("Start Polling"));
    } else {
        // The NODEX board group is hidden because only the graphic family addresses a board.
        ui->tempNODEXGB->hide();
        ui->toggleUpdatesPB->setText(tr("Start Reporting"));
    }
}

// The poll thread reads sensorIds, which go with this object: it is stopped before they do.
Temperature761Dialog::~Temperature761Dialog()
{
    stopWorkers();
    delete ui;
}

void Temperature761Dialog::showEvent(QShowEvent *event)
{
    startSensorScan(false);
    QDialog::showEvent(event);
}

void Temperature761Dialog::stopWorkers()
{
    stopScan();
    stopPolling();
}

void Temperature761Dialog::stopScan()
{
    if (scan)
        scan->stopAndWait();
}

void Temperature761Dialog::stopPolling()
{
    if (pollThread) {
        pollThread->stopAndWait();
        // run has already returned, so the thread is deleted from the event loop; clearing the
        // pointer lets toggleUpdating start a new one.
        pollThread->deleteLater();
        pollThread = nullptr;
    }
    // Only the graphic family's button is reset here; for the other family the callers set the
    // text.
    if (graphic && updating) {
        updating = false;
        ui->toggleUpdatesPB->setText(tr("Start Polling"));
    }
}

void Temperature761Dialog::startSensorScan(bool reboot)
{
    stopPolling();
    updating = false;
    ui->toggleUpdatesPB->setText(graphic ? tr("Start Polling") : tr("Start Updates"));
    ui->listTW->clearContents();
    ui->listTW->setHorizontalHeaderLabels({ tr("index"), tr("type"), tr("unique id (hex)"), tr("temp (raw)"),
        tr("temp (degC)"), tr("temp (degF)") });
    ui->listTW->horizontalHeader()->show();
    setCursor(Qt::WaitCursor);

    // One scan at a time: a second one would interleave its queries with the first's.
    stopScan();
    scan = new SensorScan(this, model, board, reboot);
    // Each scan deletes itself once finished, and sensorScanComplete runs for every scan, replaced
    // ones included.
    connect(scan, SIGNAL(finished()), scan, SLOT(deleteLater()));
    connect(scan, SIGNAL(finished()), this, SLOT(sensorScanComplete()));
    forwardPackets(scan);
    scan->start(QThread::InheritPriority);
    ui->toggleUpdatesPB->setEnabled(false);
    scanning = true;
}

void Temperature761Dialog::sensorScanComplete()
{
    // A scan replaced by a newer one finishes too; only the current one ends the scanning.
    if (sender() != scan)
        return;
    ui->toggleUpdatesPB->setEnabled(true);
    scanning = false;
    setCursor(Qt::ArrowCursor);
}

void Temperature761Dialog::rescan()
{
    startSensorScan(true);
}

void Temperature761Dialog::tempNODEXChanged(int board)
{
    this->board = board;
    // Ids from the previous board do not name this board's sensors, so all are cleared before the
    // new scan.
    for (auto &id : sensorIds)
        id = 0;
    startSensorScan(false);
}

void Temperature761Dialog::toggleUpdating()
{
    if (graphic) {
        if (updating) {
            stopPolling();
        } else {
            pollThread = new TempPollThread(this, board, sensorIds);
            forwardPackets(pollThread);
            pollThread->start(QThread::InheritPriority);
            updating = true;
            ui->toggleUpdatesPB->setText(tr("Stop Polling"));
        }
        return;
    }
    hvPacket_t packet;
    packet.command = 0x13;
    packet.data_length = 4;
    if (updating) {
        ui->toggleUpdatesPB->setText(tr("Start Updates"));
    } else {
        // Sets bit i for each index with a sensor id; sensors at 0 and 5 give mask 0x21, which is
        // sent low byte first.
        uint32_t mask = 0;
        for (int i = 0; i < OneWireIndexCount; ++i)
            if (sensorIds[i] != 0)
                mask |= 1u << i;
        for (int i = 0; i < 4; ++i)
            packet.data[i] = uint8_t(mask >> (8 * i));
        ui->toggleUpdatesPB->setText(tr("Stop Reporting"));
    }
    updating = !updating;
    emit sendPacket(packet);
}

void Temperature761Dialog::updateTempInformation(hvPacket_t packet)
{
    OneWireDevice device;
    if (decodeOneWireDevice(packet, graphic, board, &device)) {
        const uint8_t family = device.rom[0];
        const QString type = sensorTypeName(family);
        if (type.isEmpty()) {
            // A device that is neither a DS18B20 nor a DS1822 gets id 0, which keeps it out of the
            // report mask, and its row is not written.
            sensorIds[device.index] = 0;
            return;
        }
        // The 761 family names a sensor by the six bytes after its family code, a NODEX board
        // by the six that start with it.
        const uint64_t id = oneWireId(device.rom, graphic ? 0 : 1);
        sensorIds[device.index] = id;
        setSensorCell(ui->listTW, device.index, 0, QString::number(device.index));
        setSensorCell(ui->listTW, device.index, 1, type);
        // The id is shown in upper-case hex without leading zeros.
        setSensorCell(ui->listTW, device.index, 2, QString::number(id, 16).toUpper());
        return;
    }
    TemperatureReading reading;
    // Temperature replies are dropped while scanning is set.
    if (!scanning && decodeTemperature(packet, graphic, board, &reading)) {
        const TemperatureCells cells = temperatureCells(reading.raw, graphic);
        setSensorCell(ui->listTW, reading.index, 3, cells.raw);
        setSensorCell(ui->listTW, reading.index, 4, cells.celsius);
        setSensorCell(ui->listTW, reading.index, 5, cells.fahrenheit);
    }
}
