/*
 * Drives the fan-control dialog from two single-shot timers and the module's replies. refreshAFC
 * fills the table with N/A and arms queryAFCTimer. Its timeout asks for each fan's settings and
 * starts the status timer, which asks for the power and for each controlled fan's temperature.
 * updateAFCInformation stores the settings replies in fanRecords and writes the cells; selectFan
 * opens the editor only for a record whose valid field is 1. Sending changes, changing the board
 * and pressing update all end in a new refresh.
 */
#include "afcdialog.h"
#include "ui_afcdialog.h"

#include <QHideEvent>
#include <QTimer>

namespace {

// These are row indexes of the fan table; the separator row holds no values.
const int statusPeriodMs = 1000;
const int separatorRow = 7;
const int temperatureRow = 8;
const int powerRow = 9;

// A fan counts as controlled only when its record is valid and its enabled bit is set. Only such
// fans get temperature queries and temperature cells.
bool controlled(const AFCSettingsRecord &record)
{
    return record.valid == 1 && (record.options & AFC_OPTION_ENABLED);
}

} // namespace

AFCDialog::AFCDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::AFCDialog), queryAFCTimer(new QTimer(this)),
      queryStatusTimer(new QTimer(this))
{
    ui->setupUi(this);
    for (int column = 0; column < ui->afcTW->columnCount(); ++column)
        ui->afcTW->setColumnWidth(column, 150);
    // The separator row takes the height of its small header font.
    ui->afcTW->verticalHeader()->setSectionResizeMode(separatorRow, QHeaderView::ResizeToContents);
    for (int row = 0; row < ui->configGL->rowCount(); ++row)
        ui->configGL->setRowMinimumHeight(row, 20);
    // Fan numbers are preset so that a record without a reply still belongs to its column.
    for (int fan = 0; fan < AFC_FAN_COUNT; ++fan)
        fanRecords[fan].fanNumber = uint8_t(fan);
    // queryAFCTimer is started without an interval, so it fires once control returns to the event
    // loop, after the N/A cells and the wait cursor are shown.
    queryAFCTimer->setSingleShot(true);
    queryStatusTimer->setSingleShot(true);
    connect(queryAFCTimer, SIGNAL(timeout()), this, SLOT(queryAFCTimerTimeout()));
    connect(queryStatusTimer, SIGNAL(timeout()), this, SLOT(queryStatusTimerTimeout()));
    selectFan(-1);
    refreshAFC();
}

AFCDialog::~AFCDialog()
{
    stopTimers();
    delete ui;
}

void AFCDialog::stopTimers()
{
    queryStatusTimer->stop();
    queryAFCTimer->stop();
}

void AFCDialog::hideEvent(QHideEvent *event)
{
    // Only a hide done by the program, such as closing, stops the polling; a hide that comes from
    // the window system keeps it running.
    if (!event->spontaneous())
        stopTimers();
    QDialog::hideEvent(event);
}

void AFCDialog::portClosed()
{
    stopTimers();
    // Otherwise the wait cursor of a pending refresh would remain.
    unsetCursor();
}

void AFCDialog::setCell(int row, int column, const QString &text, bool courier)
{
    auto *item = new QTableWidgetItem(text);
    if (courier)
        item->setFont(QFont(QStringLiteral("Courier New")));
    item->setTextAlignment(Qt::AlignCenter);
    ui->afcTW->setItem(row, column, item);
}

void AFCDialog::resetFanColumn(int column)
{
    for (int row = 0; row < ui->afcTW->rowCount(); ++row)
        if (row != separatorRow)
            setCell(row, column, tr("N/A"), true);
}

void AFCDialog::refreshAFC()
{
    // Every cell goes back to N/A so that old values do not stay while the replies come in.
    ui->afcTW->clearSelection();
    ui->afcTW->clearContents();
    for (int column = 0; column < AFC_FAN_COUNT; ++column)
        resetFanColumn(column);
    setCursor(Qt::WaitCursor);
    queryAFCTimer->start();
}

void AFCDialog::queryAFCTimerTimeout()
{
    // The answers arrive later through updateAFCInformation, so the cursor is restored and the
    // editor cleared without waiting for them.
    for (int fan = 0; fan < AFC_FAN_COUNT; ++fan)
        emit sendPacket(afcSettingsQuery(ui->nodexNumberSB->value(), fan));
    unsetCursor();
    selectFan(-1);
    startStatusQueries();
}

// A ticked "Live Update Temp/Fan" keeps the status repeating across refreshes.
void AFCDialog::startStatusQueries()
{
    // Without live update, the status is asked for once, one second after the settings.
    queryStatusTimer->setSingleShot(!ui->liveUpdateCB->isChecked());
    queryStatusTimer->start(statusPeriodMs);
}

void AFCDialog::queryStatusTimerTimeout()
{
    const int board = ui->nodexNumberSB->value();
    emit sendPacket(afcPowerQuery(board));
    // Two controlled fans on the same sensor each send a query, and each reply fills both fans'
    // cells.
    for (const AFCSettingsRecord &record : fanRecords)
        if (controlled(record))
            emit sendPacket(afcTemperatureQuery(board, record.sensorIndex));
}

void AFCDialog::updateAFCInformation(hvPacket_t packet)
{
    switch (afcReplySubCommand(packet, ui->nodexNumberSB->value())) {
    case AFC_SUB_AUTO_FAN_CONTROL: {
        const AFCSettingsRecord record = afcRecordFromReply(packet);
        const int fan = record.fanNumber;
        fanRecords[fan] = record;
        if (record.options & AFC_OPTION_ENABLED) {
            const QStringList texts = afcSettingsTexts(record);
            for (int row = 0; row < texts.size(); ++row)
                setCell(row, fan, texts.at(row), true);
        } else {
            resetFanColumn(fan);
            setCell(0, fan, tr("Disabled"), true);
        }
        break;
    }
    case AFC_SUB_FAN_SETTINGS:
        // A single power reply holds every fan's power, starting at byte 2.
        for (int fan = 0; fan < AFC_FAN_COUNT; ++fan)
            setCell(powerRow, fan, afcPowerText(packet.data[2 + fan]), false);
        break;
    case AFC_SUB_TEMPERATURE:
        // A temperature reply names its sensor in byte 2 and fills the temperature cell of each
        // controlled fan that follows that sensor.
        for (int fan = 0; fan < AFC_FAN_COUNT; ++fan)
            if (controlled(fanRecords[fan]) && fanRecords[fan].sensorIndex == packet.data[2])
                setCell(temperatureRow, fan, afcTemperatureText(packet.data[3], packet.data[4]), false);
        break;
    default:
        break;
    }
}

void AFCDialog::setEditorEnabled(bool state)
{
    ui->selectedFanL->setEnabled(state);
    ui->enabledCB->setEnabled(state);
    setValueEditorsEnabled(state);
}

void AFCDialog::setValueEditorsEnabled(bool state)
{
    ui->tempSensorSB->setEnabled(state);
    ui->targetTempSB->setEnabled(state);
    ui->minimumFanSB->setEnabled(state);
    ui->maximumFanSB->setEnabled(state);
    ui->minFanOptCB->setEnabled(state);
    ui->responsivenessCB->setEnabled(state);
}

// The two power boxes limit each other; both are opened to their full ranges first, so that a
// stored minimum is not clamped by the maximum box's previous value.
void AFCDialog::setEditorValues(int sensor, int target, int minimum, int maximum, int option,
    int responsiveness)
{
    ui->tempSensorSB->setValue(sensor);
    ui->targetTempSB->setValue(target);
    ui->minimumFanSB->setMaximum(99);
    ui->maximumFanSB->setMinimum(0);
    ui->minimumFanSB->setValue(minimum);
    ui->maximumFanSB->setValue(maximum);
    // The valueChanged slots do not fire for an unchanged value, so the final bounds are set again
    // here. For example, values of 30 and 80 make the maximum box start at 31 and the minimum box
    // end at 79.
    ui->maximumFanSB->setMinimum(ui->minimumFanSB->value() + 1);
    ui->minimumFanSB->setMaximum(ui->maximumFanSB->value() - 1);
    ui->minFanOptCB->setCurrentIndex(option);
    ui->responsivenessCB->setValue(responsiveness);
}

void AFCDialog::selectFan(int fan)
{
    selectedFan = fan;
    const AfcEditorSettings defaults;
    auto setDefaults = [&] {
        setEditorValues(defaults.sensor, defaults.target, defaults.minimum, defaults.maximum,
            defaults.minimumOption, defaults.responsiveness);
    };
    if (fan < 0 || fan >= AFC_FAN_COUNT) {
        setEditorEnabled(false);
        ui->selectedFanL->setText(QStringLiteral("none selected"));
        ui->enabledCB->setEnabled(true);
        ui->enabledCB->setChecked(false);
        setDefaults();
        ui->sendChangesPB->setEnabled(false);
        return;
    }
    const AFCSettingsRecord &record = fanRecords[fan];
    // A fan whose settings reply has not arrived cannot be edited.
    if (record.valid != 1) {
        setEditorEnabled(false);
        ui->selectedFanL->setText(QStringLiteral("no valid packet data"));
        ui->enabledCB->setEnabled(false);
        ui->enabledCB->setChecked(false);
        setDefaults();
        ui->sendChangesPB->setEnabled(false);
        return;
    }
    setEditorEnabled(true);
    ui->sendChangesPB->setEnabled(true);
    ui->selectedFanL->setText(tr("Fan %1").arg(fan + 1));
    if (record.options & AFC_OPTION_ENABLED) {
        ui->enabledCB->setChecked(true);
        // The target is stored offset by 128, so 150 gives 22; bits 1 and 2 of the options pick
        // the minimum-power option, so options 0x05 give 2.
        setEditorValues(record.sensorIndex, int(record.targetTempPlus128) - 128, record.minPower,
            record.maxPower, (record.options >> 1) & 3, record.responsiveness);
    } else {
        ui->enabledCB->setChecked(false);
        setDefaults();
        // A disabled fan can be ticked on, but its values start at the defaults.
        setValueEditorsEnabled(false);
    }
}

void AFCDialog::on_afcTW_cellPressed(int, int column)
{
    selectFan(column);
}

void AFCDialog::on_enabledCB_clicked(bool state)
{
    setValueEditorsEnabled(state);
}

void AFCDialog::on_minimumFanSB_valueChanged(int v)
{
    // Keeps the minimum below the maximum: a minimum of 40 lets the maximum go no lower than 41.
    ui->maximumFanSB->setMinimum(v + 1);
}

void AFCDialog::on_maximumFanSB_valueChanged(int v)
{
    ui->minimumFanSB->setMaximum(v - 1);
}

void AFCDialog::on_sendChangesPB_clicked()
{
    if (selectedFan < 0 || selectedFan >= AFC_FAN_COUNT)
        return;
    AfcEditorSettings settings;
    settings.enabled = ui->enabledCB->isChecked();
    settings.sensor = ui->tempSensorSB->value();
    settings.target = ui->targetTempSB->value();
    settings.minimum = ui->minimumFanSB->value();
    settings.maximum = ui->maximumFanSB->value();
    settings.minimumOption = ui->minFanOptCB->currentIndex();
    settings.responsiveness = ui->responsivenessCB->value();
    emit sendPacket(afcSendChangesPacket(ui->nodexNumberSB->value(), selectedFan, settings));
    // The refresh re-reads every fan, so the table shows the module's answers after the change.
    refreshAFC();
}

void AFCDialog::on_updateFromModulePB_clicked()
{
    refreshAFC();
}

void AFCDialog::on_nodexNumberSB_valueChanged(int)
{
    // The records of the previous board are marked invalid, so none of them can be edited or
    // queried for the new board.
    queryStatusTimer->stop();
    for (AFCSettingsRecord &record : fanRecords)
        record.valid = 0;
    selectFan(-1);
    refreshAFC();
}

void AFCDialog::on_liveUpdateCB_clicked(bool state)
{
    // Ticking starts repeating status queries one second later; unticking stops them, including a
    // pending single query.
    if (state) {
        queryStatusTimer->setSingleShot(false);
        queryStatusTimer->start(statusPeriodMs);
    } else {
        queryStatusTimer->stop();
    }
}
