/*
 * Drives the GPIO dialog. It lists the module's pins from their table, fills in their settings
 * from a scan thread's replies, and edits and sends one pin's settings. For ADC models it also
 * plots the two analogue inputs from a second thread. Packets from both threads pass through
 * forwarding slots that drop anything a stopped thread sent. Replies go to the table or the plot
 * depending on whether the ADC monitor is open. The threads stop when the dialog finishes, is
 * hidden by the program or destroyed, or the port closes.
 */
#include "io761dialog.h"
#include "ui_io761dialog.h"

#include <QHideEvent>
#include <QMessageBox>
#include <QTableWidgetItem>

#include <qcustomplot.h>

#include "adcplot.h"
#include "adcscan.h"
#include "gpiopackets.h"
#include "gpioscan.h"
#include "moduleversion.h"

namespace {

// listTW lists at most this many pins.
const int maxListedPins = 30;

// A record still holding its 0xFF defaults in both output value and configuration counts as never
// read.
bool pinRead(const IO761Dialog::PinInfo &info)
{
    return !(info.outputValue == 0xFF && info.configuration == 0xFF);
}

} // namespace

IO761Dialog::IO761Dialog(QWidget *parent, ModuleVersion *module)
    : QDialog(parent), ui(new Ui::IO761Dialog), module(module)
{
    ui->setupUi(this);
    ui->listTW->horizontalHeader()->show();
    ui->listTW->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->adcFrame->hide();
    ui->updatePB->setEnabled(false);
    // Only the ADC models (mask bits 0x6C00) get a plot; the others lose the monitor button.
    if (module->modelMask & 0x6C00)
        setupAdcPlot(ui->plotCP);
    else
        ui->ADCMonitorPB->hide();
    // The editor follows the current row however it moves, so that what it shows is always
    // the settings of the pin "Update Port" sends to.
    connect(ui->listTW, SIGNAL(currentCellChanged(int,int,int,int)), this,
        SLOT(currentRowChanged(int,int,int,int)));
    doRescan();
}

IO761Dialog::~IO761Dialog()
{
    stopThreads();
    delete ui;
}

void IO761Dialog::doRescan()
{
    QTableWidget *table = ui->listTW;
    table->clearContents();
    table->setHorizontalHeaderLabels({tr("pin name"), tr("pin location"), tr("default function"),
        tr("configuration"), tr("output value"), tr("input value")});
    table->horizontalHeader()->show();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    const QFont font(QStringLiteral("Courier New"));
    const GpioPinRow *pins = pinTableForMask(module->modelMask);
    // The row count is bounded by the table's pins, the 30 records and the widget's rows; a
    // five-pin table lists five rows.
    const int count = qMin(pinCount(pins), qMin(maxListedPins, table->rowCount()));
    for (int row = 0; row < count; ++row) {
        const QString texts[5] = {QString::fromLatin1(pins[row].pinName),
            QString::fromLatin1(pins[row].pinLocation), QString::fromLatin1(pins[row].defaultFunction),
            tr("N/A"), tr("N/A")};
        // The input value column gets no item until a reply arrives.
        for (int col = 0; col < 5; ++col) {
            auto *item = new QTableWidgetItem(texts[col]);
            item->setFont(font);
            table->setItem(row, col, item);
        }
    }
    for (int col = 0; col < 3; ++col)
        table->resizeColumnToContents(col);

    setCursor(Qt::WaitCursor);
    ui->refreshPB->setEnabled(false);
    gpioScan = new GPIOScan(this, module);
    connect(gpioScan, SIGNAL(sendPacket(hvPacket_t)), this, SLOT(forwardScanPacket(hvPacket_t)));
    connect(gpioScan, SIGNAL(GPIOScanComplete()), this, SLOT(GPIOScanComplete()));
    // The scan deletes itself when its thread ends, and the QPointer then reads null.
    connect(gpioScan, SIGNAL(finished()), gpioScan, SLOT(deleteLater()));
    gpioScan->start(QThread::InheritPriority);
}

void IO761Dialog::GPIOScanComplete()
{
    unsetCursor();
    ui->refreshPB->setEnabled(true);
    // setCurrentCell emits no change when row 0 is already current, so cellSelected is called
    // directly to refresh the editor.
    ui->listTW->setCurrentCell(0, 0);
    cellSelected(0, 0);
}

void IO761Dialog::forwardScanPacket(hvPacket_t packet)
{
    // Packets queued from another thread can arrive after a stop, and they are dropped here.
    if (sender() == gpioScan && !gpioScan->isStopped())
        emit sendPacket(packet);
}

void IO761Dialog::forwardAdcPacket(hvPacket_t packet)
{
    if (adcScan && sender() == adcScan && !adcScan->isStopped())
        emit sendPacket(packet);
}

void IO761Dialog::currentRowChanged(int row, int col, int previousRow, int)
{
    // Moving between columns of one row keeps whatever the editor holds.
    if (row != previousRow)
        cellSelected(row, col);
}

void IO761Dialog::showNoPin()
{
    ui->modeCB->setCurrentIndex(0);
    ui->outputHS->setValue(0);
    ui->outputL->setText(tr("NA"));
    ui->modeCB->setEnabled(false);
    ui->updatePB->setEnabled(false);
    ui->outputHS->setEnabled(false);
}

void IO761Dialog::cellSelected(int row, int)
{
    const GpioPinRow *pins = pinTableForMask(module->modelMask);
    const GpioPinRow *pin = pinRow(pins, row);
    // Rows past the table or the 30 records clear the selection, so Update Port sends nothing.
    if (!pin || row >= PinInfoCount) {
        // Past the module's last pin there is nothing to show or set.
        if (pins)
            ui->selectedL->setText(tr("NA"));
        selectedPin = -1;
        showNoPin();
        return;
    }
    ui->selectedL->setText(tr("%1").arg(QString::fromLatin1(pin->pinName)));
    selectedPin = row;
    const PinInfo &info = pinInfo[row];
    if (!pinRead(info)) {
        showNoPin();
        return;
    }
    ui->modeCB->setEnabled(true);
    ui->updatePB->setEnabled(true);
    ui->outputHS->setEnabled(true);
    // A custom configuration selects its combo item. Drive mode 6 has no item, so the combo keeps
    // its previous one.
    if (info.configuration & GPIO_CUSTOM_CONFIGURATION) {
        const int index = gpioModeIndex(info.configuration);
        if (index >= 0)
            ui->modeCB->setCurrentIndex(index);
    } else {
        ui->modeCB->setCurrentIndex(0);
    }
    // Rows 0 to 4 configured as input get no output slider; for example, configuration 0x0A is
    // drive mode 2, an input.
    if (row <= 4 && gpioConfiguredAsInput(info.configuration)) {
        ui->outputHS->setEnabled(false);
        ui->outputL->setText(tr("NA"));
    } else {
        ui->outputHS->setValue(info.outputValue);
        // Sets the label directly rather than relying on a slider signal.
        outputChanged(info.outputValue);
    }
}

void IO761Dialog::modeChanged(int value)
{
    ui->outputHS->setEnabled(value != GPIO_MODE_INPUT_INDEX);
}

void IO761Dialog::outputChanged(int value)
{
    ui->outputL->setText(tr("%1%").arg(value));
}

void IO761Dialog::updatePort()
{
    // Pins are bounded by both the table and the 30 records, so a record exists for any pin sent.
    const int count = qMin(pinCount(pinTableForMask(module->modelMask)), int(PinInfoCount));
    hvPacket_t setPacket;
    hvPacket_t readBack;
    switch (gpioUpdatePackets(module->modelMask, selectedPin, count, ui->outputHS->value(),
        ui->modeCB->currentIndex(), &setPacket, &readBack)) {
    case GpioUpdateNoPin:
        return;
    case GpioUpdateOutputOnly: {
        QMessageBox box;
        box.setText(tr("Cannot set GPO port to input."));
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return;
    }
    case GpioUpdateOk:
        break;
    }
    emit sendPacket(setPacket);
    // Blanks the configuration and output cells until the read-back's reply refills them through
    // updateGPIOTable.
    ui->listTW->setItem(selectedPin, 3, new QTableWidgetItem);
    ui->listTW->setItem(selectedPin, 4, new QTableWidgetItem);
    emit sendPacket(readBack);
}

void IO761Dialog::updateGPIOInformation(hvPacket_t packet)
{
    // While the monitor is open, pin replies reach neither the table nor the pin records.
    if (adcMonitorOpen)
        updateADCPlot(packet);
    else
        updateGPIOTable(packet);
}

void IO761Dialog::updateGPIOTable(hvPacket_t packet)
{
    const GpioReplyKind kind = classifyGpioReply(module->modelMask, packet);
    if (kind == GpioReplyIgnored)
        return;
    // classifyGpioReply has bounded the pin to 29, within the 30 records.
    const int pin = packet.data[0];
    QString texts[3];
    if (kind == GpioPinReply) {
        PinInfo &info = pinInfo[pin];
        info.pinState = packet.data[1];
        info.outputValue = packet.data[2];
        info.configuration = packet.data[3];
        texts[0] = gpioConfigurationText(info.configuration);
        texts[1] = gpioOutputText(info.outputValue);
        texts[2] = gpioInputText(info.pinState);
    } else {
        texts[0] = tr("default: in adc");
        texts[1] = tr("N/A");
        texts[2] = adcReplyText(packet);
    }
    // A pin past the widget's rows keeps its record but shows nothing.
    if (pin >= ui->listTW->rowCount())
        return;
    const QFont font(QStringLiteral("Courier New"));
    for (int i = 0; i < 3; ++i) {
        auto *item = new QTableWidgetItem(texts[i]);
        item->setFont(font);
        ui->listTW->setItem(pin, 3 + i, item);
    }
}

// --- ADC monitor ---------------------------------------------------------------------------

void IO761Dialog::on_ADCMonitorPB_clicked()
{
    resetAdcGraphs(ui->plotCP);
    ui->gpioFrame->hide();
    ui->adcFrame->show();
    adcMonitorOpen = true;
    adcRangeFrozen = false;
    ui->resetViewPB->setEnabled(false);
    ui->updatePeriodCB->setCurrentIndex(ADC_DEFAULT_PERIOD_INDEX);
    // UniqueConnection stops a reopened monitor from adding a second connection.
    connect(ui->plotCP->xAxis, SIGNAL(rangeChanged(QCPRange)), this,
        SLOT(onADCRangeChanged(QCPRange)), Qt::UniqueConnection);
    // A scan left from an earlier opening is stopped and freed before the new one starts.
    if (adcScan) {
        adcScan->stopAndWait();
        delete adcScan;
    }
    adcScan = new ADCScan(this);
    connect(adcScan, SIGNAL(sendPacket(hvPacket_t)), this, SLOT(forwardAdcPacket(hvPacket_t)));
    // The new scan asks for the channels the boxes show, not both regardless.
    applyAdcSettings();
    // New points are timed from here.
    adcTimer.start();
    adcScan->start(QThread::InheritPriority);
}

void IO761Dialog::on_adcClosePB_clicked()
{
    // Nulling the pointer makes forwardAdcPacket, applyAdcSettings and updateADCPlot treat the
    // monitor as idle.
    if (adcScan) {
        adcScan->stopAndWait();
        delete adcScan;
        adcScan = nullptr;
    }
    ui->adcFrame->hide();
    ui->gpioFrame->show();
    adcMonitorOpen = false;
}

void IO761Dialog::applyAdcSettings()
{
    // Without a scan the settings are not kept; the next scan reads them from the boxes when the
    // monitor opens.
    if (adcScan)
        adcScan->updateSettings(adcScanRateForIndex(ui->updatePeriodCB->currentIndex()),
            ui->adc0CB->isChecked(), ui->adc1CB->isChecked());
}

void IO761Dialog::on_adc0CB_toggled(bool)
{
    applyAdcSettings();
}

void IO761Dialog::on_adc1CB_toggled(bool)
{
    applyAdcSettings();
}

void IO761Dialog::on_updatePeriodCB_currentIndexChanged(int)
{
    applyAdcSettings();
}

void IO761Dialog::on_resetViewPB_clicked()
{
    // Lets addAdcPoint move the view with new points again.
    adcRangeFrozen = false;
    ui->resetViewPB->setEnabled(false);
}

void IO761Dialog::onADCRangeChanged(QCPRange)
{
    // Any change of the x range freezes the view until Reset View.
    adcRangeFrozen = true;
    ui->resetViewPB->setEnabled(true);
}

void IO761Dialog::updateADCPlot(hvPacket_t packet)
{
    AdcReading reading;
    if (!decodeAdcReply(packet, &reading))
        return;
    // Without a scan, the default period's rate is passed.
    const int scanRate = adcScan ? adcScan->scanRate() : adcScanRateForIndex(ADC_DEFAULT_PERIOD_INDEX);
    addAdcPoint(ui->plotCP, reading, adcTimer.elapsed(), !adcRangeFrozen, scanRate);
}

// --- stopping ------------------------------------------------------------------------------

void IO761Dialog::stopThreads()
{
    // A thread that ended by itself is marked too, so that what it left queued goes nowhere.
    if (gpioScan) {
        // The QPointer is null once a finished scan has deleted itself.
        gpioScan->stopAndWait();
    }
    if (adcScan) {
        adcScan->stopAndWait();
    }
}

void IO761Dialog::on_IO761Dialog_finished(int)
{
    stopThreads();
}

void IO761Dialog::hideEvent(QHideEvent *event)
{
    // Spontaneous hides, such as the window system minimizing the dialog, leave the threads
    // running.
    if (!event->spontaneous())
        stopThreads();
    QDialog::hideEvent(event);
}

void IO761Dialog::portClosed()
{
    stopThreads();
}
