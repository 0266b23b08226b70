#include "packetlogframe.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QSignalBlocker>

#include <chrono>
#include <limits>

#include "localfile.h"
#include "packetclock.h"
#include "packetlogformat.h"
#include "packetlogitem.h"
#include "ui_packetlogframe.h"

namespace {

qint64 floorDivide(qint64 value, qint64 divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

constexpr int DataColumn = PacketLogItem::DataColumn;

// Longest wait before a busy table shows its new rows: ten pictures a second keep a fast
// log readable, and each repaint of the visible rows costs milliseconds that a busy link
// would otherwise spend waiting.
constexpr int RepaintIntervalMs = 100;

// A wall clock that parts from the packet clock by more than this has been set forward or back,
// or the machine has slept; the two clocks otherwise keep within microseconds of each other.
constexpr qint64 WallClockStepNs = 10 * 1000 * 1000;

// Readings taken of the two clocks to set them against each other; the tightest one counts.
constexpr int OffsetReadings = 3;

// The wall clock minus the packet clock, in nanoseconds: the wall clock is read between two
// readings of the packet clock and set against their middle; a reading that the thread lost
// its core in is beaten by one of the others.
qint64 wallClockOffsetNs(const std::function<qint64()> &wallClockNs)
{
    qint64 offset = 0;
    qint64 tightest = std::numeric_limits<qint64>::max();
    for (int i = 0; i < OffsetReadings; ++i) {
        const qint64 before = packetClockNs();
        const qint64 wall = wallClockNs();
        const qint64 after = packetClockNs();
        if (after - before < tightest) {
            tightest = after - before;
            offset = wall - (before + tightest / 2);
        }
    }
    return offset;
}

// The local time of day in milliseconds of a time in milliseconds since the epoch. Asking for
// the local time checks the time zone file on every call, so the zone's offset is asked once a
// second: zones change offset on whole seconds.
int localTimeOfDayMs(qint64 at)
{
    static qint64 offsetSecond = std::numeric_limits<qint64>::min();
    static qint64 offsetMs = 0;
    const qint64 second = floorDivide(at, 1000);
    if (second != offsetSecond) {
        offsetSecond = second;
        offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(at).offsetFromUtc()) * 1000;
    }
    constexpr qint64 DayMs = 86400000;
    return int(((at + offsetMs) % DayMs + DayMs) % DayMs);
}

} // namespace

PacketLogFrame::PacketLogFrame(QWidget *parent, Edition edition)
    : QFrame(parent, Qt::WindowFlags())
    , ui(new Ui::PacketLogFrame)
    , edition(edition)
{
    ui->setupUi(this);

    informationTemplate.setForeground(QBrush(Qt::black));
    informationTemplate.setBackground(QBrush(QColor(200, 200, 200)));
    informationTemplate.setFont(QFont(QStringLiteral("Courier New")));
    informationTemplate.setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    informationTemplate.setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);

    repaintTimer.setSingleShot(true);
    repaintTimer.setInterval(RepaintIntervalMs);
    connect(&repaintTimer, &QTimer::timeout, this, [this] {
        if (layoutPending) {
            layoutPending = false;
            ui->packetFlowTW->doItemsLayout();
        }
        ui->packetFlowTW->setUpdatesEnabled(true);
    });
    ui->packetFlowTW->verticalHeader()->setMinimumSectionSize(1);
    ui->packetFlowTW->verticalHeader()->setDefaultSectionSize(RowHeight);
    connect(ui->packetClearPB, SIGNAL(clicked()), this, SLOT(clearLog()));

    wallClockNs = [] {
        return qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::system_clock::now().time_since_epoch())
                          .count());
    };
    showInformation = [this](const QString &text) { QMessageBox::information(this, tr("quillon"), text); };
    askSaveFileName = [this] {
        return QFileDialog::getSaveFileName(
            this, tr("Save File"), QStringLiteral("quillon_log.csv"), tr("Log files (*.csv *.txt)"));
    };

    previousReading = 0;
    wallOffsetNs = wallClockOffsetNs(wallClockNs);
    clearLog();
}

PacketLogFrame::~PacketLogFrame()
{
    logFile.close();
    delete ui;
}

void PacketLogFrame::clearLog()
{
    QTableWidget *table = ui->packetFlowTW;
    table->clear();
    table->clearSpans();
    rowsAdded = 0;
    informationRows.clear();
    table->setRowCount(0);
    table->setColumnCount(PacketLogItem::ColumnCount);
    table->setHorizontalHeaderLabels(
        { tr("time"), tr("since last"), tr("direction"), tr("type"), tr("length"), tr("CRC16"), tr("data") });
    table->horizontalHeader()->show();
    clearedNs = packetClockNs();
    previousReading = 0;
    packetSinceClear = false;
}

void PacketLogFrame::logPacket(bool incoming, hvPacket_t *packet)
{
    logPacket(incoming, packet, false);
}

void PacketLogFrame::logPacket(bool incoming, hvPacket_t *packet, bool sendError)
{
    logPacket(incoming, packet, sendError, packetClockNs());
}

void PacketLogFrame::logPacket(bool incoming, hvPacket_t *packet, bool sendError, qint64 sentOrReceivedNs)
{
    if (!isEnabled() || !packet)
        return;
    const bool failed = !incoming && sendError;
    followWallClock();
    const int timeOfDayMs = localTimeOfDayMs(floorDivide(sentOrReceivedNs + wallOffsetNs, 1000000));
    addLogRow(incoming, packet, failed, sentOrReceivedNs, timeOfDayMs);
    writeLogLine(incoming, packet, failed, timeOfDayMs);
}

bool PacketLogFrame::rowWanted(bool incoming, uint8_t code) const
{
    if (!incoming)
        return code < 0x40 && ui->filterOutgoingCB->isChecked();
    if (code < 0x40)
        return false;
    if (code == HV_DEBUG_REPORT)
        return ui->filterDebugCB->isChecked() && ui->filterReportsCB->isChecked();
    if (code < 0x80 || code >= 0xC0)
        return ui->filterIncomingCB->isChecked();
    return ui->filterReportsCB->isChecked();
}

void PacketLogFrame::followWallClock()
{
    if (qAbs(wallClockNs() - packetClockNs() - wallOffsetNs) <= WallClockStepNs)
        return;
    // The quick reading may have lost its core between the two clocks; a careful one decides.
    const qint64 offset = wallClockOffsetNs(wallClockNs);
    if (qAbs(offset - wallOffsetNs) > WallClockStepNs)
        wallOffsetNs = offset;
}

qint64 PacketLogFrame::sinceLast(qint64 clockNs)
{
    // A packet from before the clear (a reply whose row waited) or from before the newest one
    // logged counts no time; the next row counts from the newest packet so far.
    qint64 reading = clockNs - clearedNs;
    if (edition == Designer)
        reading /= 1000000;
    const qint64 difference = qMax<qint64>(0, reading - previousReading);
    previousReading = packetSinceClear ? qMax(previousReading, reading) : reading;
    packetSinceClear = true;
    return edition == Designer ? qMin<qint64>(difference, std::numeric_limits<qint32>::max()) : difference;
}

void PacketLogFrame::addLogRow(
    bool incoming, const hvPacket_t *packet, bool sendError, qint64 clockNs, int timeOfDayMs)
{
    if (!rowWanted(incoming, packet->command))
        return;
    auto row = std::make_shared<PacketLogRow>();
    row->packet = *packet;
    row->incoming = incoming;
    row->sendError = sendError;
    row->dataFormat = ui->dataDisplayCB->currentIndex();
    row->timeOfDayMs = timeOfDayMs;
    row->sinceLast = sinceLast(clockNs);
    row->sinceInMs = edition == Designer;
    addItemRow(std::move(row));
}

void PacketLogFrame::addItemRow(std::shared_ptr<const PacketLogRow> row)
{
    beginRow();
    QTableWidget *table = ui->packetFlowTW;
    for (int column = 0; column < PacketLogItem::ColumnCount; ++column)
        table->setItem(0, column, new PacketLogItem(row, column));
    finishRow();
}

void PacketLogFrame::logPacketRawData(int size)
{
    auto row = std::make_shared<PacketLogRow>();
    row->kind = PacketLogRow::RawData;
    row->rawSize = size;
    addItemRow(std::move(row));
}

void PacketLogFrame::logInformation(QString string)
{
    beginRow();
    QTableWidgetItem *item = informationTemplate.clone();
    item->setText(string);
    ui->packetFlowTW->setItem(0, 0, item);
    ui->packetFlowTW->setSpan(0, 0, 1, DataColumn);
    informationRows.append(rowsAdded - 1);
    finishRow();
}

void PacketLogFrame::beginRow()
{
    QTableWidget *table = ui->packetFlowTW;
    QAbstractItemModel *model = table->model();
    table->setUpdatesEnabled(false);
    // The oldest row, when the cap removes it, may be an information row.
    const bool oldestIsInformation = !informationRows.isEmpty() && rowsAdded - informationRows.first() >= MaxRows;
    if (oldestIsInformation)
        informationRows.removeFirst();
    if (table->rowCount() == MaxRows && informationRows.size() <= MaxMovedSpans) {
        // At the cap the new row takes the oldest one's place and the row count stays, so the
        // view and its headers are not told: their bookkeeping of a removed row walks every
        // row. Rows are all of one height, so the view's layout holds; the spans of the
        // information rows are moved down here, the lowest first, and the repaint that ends
        // the burst shows the new contents.
        model->blockSignals(true);
        table->insertRow(0);
        table->removeRow(MaxRows);
        if (oldestIsInformation)
            table->setSpan(MaxRows - 1, 0, 1, 1);
        for (qsizetype i = 0; i < informationRows.size(); ++i) {
            const int row = int(rowsAdded - 1 - informationRows.at(i));
            table->setSpan(row, 0, 1, 1);
            table->setSpan(row + 1, 0, 1, DataColumn);
        }
    } else {
        // Each change of the row count makes the view lay out every row on the next pass of the
        // event loop; the vertical header's count signal is held back during a burst and the
        // view lays out once when it ends.
        {
            const QSignalBlocker countQuiet(table->verticalHeader());
            table->insertRow(0);
        }
        layoutPending = true;
        // The new row's cells are filled unannounced: each announcement makes the view measure
        // the row's position anew, a walk over every row, and the whole table is repainted
        // when the burst is over anyway.
        model->blockSignals(true);
    }
    table->setRowHeight(0, RowHeight);
    ++rowsAdded;
}

void PacketLogFrame::finishRow()
{
    QTableWidget *table = ui->packetFlowTW;
    table->model()->blockSignals(false);
    table->setRowHeight(0, RowHeight);
    if (table->rowCount() > MaxRows) {
        // A current cell in the dropped row would move up to the new last row, to be dropped
        // again with the next row: every row would then move it, and each move makes the view
        // walk its rows. The cell is going anyway.
        const QModelIndex current = table->currentIndex();
        if (current.isValid() && current.row() >= MaxRows)
            table->selectionModel()->clearCurrentIndex();
        table->setRowCount(MaxRows);
    }
    if (!repaintTimer.isActive())
        repaintTimer.start();
}

void PacketLogFrame::writeLogLine(bool incoming, const hvPacket_t *packet, bool sendError, int timeOfDayMs)
{
    if (!logFile.isOpen() || !logFile.isWritable())
        return;
    const int format = ui->dataFormatCB->currentIndex();
    QByteArray bytes = packetFileLine(timeOfDayText(timeOfDayMs), incoming, sendError, packet, format);
    if (headerPending)
        bytes.prepend(packetFileHeader(format));
    // Each line goes to the file whole, past the file's own buffer, so that a write the disk
    // cuts short names its reason. It is reported once and file logging ends; the table keeps
    // going.
    QString reason;
    if (!writeWhole(logFile.handle(), bytes.constData(), bytes.size(), &reason)) {
        reportFileError(reason);
        return;
    }
    headerPending = false;
}

void PacketLogFrame::setFileLogOff()
{
    logFile.close();
    ui->fileLogEnableCB->setChecked(false);
    ui->dataFormatCB->setEnabled(true);
    ui->fileNameLE->setEnabled(true);
    ui->fileLogSelectPB->setEnabled(true);
}

void PacketLogFrame::reportFileError(const QString &reason)
{
    setFileLogOff();
    QString text = tr("Error, could not write to specified file.");
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    showInformation(text);
}

void PacketLogFrame::on_fileLogEnableCB_clicked(bool checked)
{
    logFile.close();
    if (!checked) {
        setFileLogOff();
        return;
    }
    const QString name = ui->fileNameLE->text();
    QString reason;
    // Only a regular file, opened without waiting: a pipe that nobody reads (or some devices)
    // would otherwise hold the window for ever.
    if (!name.isEmpty()
        && openRegularFileForWriting(&logFile, name, &reason, QIODevice::Append | QIODevice::Text)) {
        // Appending starts at the end: only a new or empty file gets the header.
        headerPending = logFile.pos() == 0;
        ui->dataFormatCB->setEnabled(false);
        ui->fileNameLE->setEnabled(false);
        ui->fileLogSelectPB->setEnabled(false);
        return;
    }
    reportFileError(reason);
}

void PacketLogFrame::on_fileLogSelectPB_clicked()
{
    ui->fileNameLE->setText(askSaveFileName().trimmed());
}
