#include "flashwright/mainwindow.h"
#include "ui_flashwright_mainwindow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <cmath>
#include <cstring>

#include "flashwright/bootloadercodes.h"
#include "flashwright/firmwaretransferthread.h"
#include "hvpacket.h"
#include "hvpacketcoms.h"
#include "hvserialcoms.h"
#include "localfile.h"

namespace flashwright {

namespace {

// The image details: the file name, four header fields and the size.
const int ImageInfoLines = 6;

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    fitImageInfoLines();
    port = new hvSerialComs(this, QString(), 0, hvSerialComs::FlashwrightEdition);
    setUiState(0);
    ui->buildDateL->setText(ui->buildDateL->text().arg(QStringLiteral(__DATE__)));
    connect(ui->portsLW, SIGNAL(refreshComplete()), this, SLOT(portsListRefreshed()));

    updatePortsTimer = new QTimer(this);
    connect(updatePortsTimer, SIGNAL(timeout()), this, SLOT(updatePortsTimer_timeout()));
    updatePortsTimer->start(250);
}

MainWindow::~MainWindow()
{
    // The thread borrows the port and the image file: abort and join it before either goes.
    delete transferThread;
    delete ui;
}

// Every line of the image details shows without scrolling at the window's own size; height
// beyond that is shared as the form's stretch says.
void MainWindow::fitImageInfoLines()
{
    QPlainTextEdit *info = ui->imageInfoTE;
    // The scroll range counts the last line as shown only with a pixel to spare below it.
    const int text = ImageInfoLines * info->fontMetrics().lineSpacing()
                     + 2 * int(std::ceil(info->document()->documentMargin())) + 1;
    info->setMinimumHeight(text + 2 * info->frameWidth());
}

// The style is set after the window is built, and may bring another frame or font.
void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        fitImageInfoLines();
}

QString MainWindow::chooseFirmwareFile()
{
    return QFileDialog::getOpenFileName(this, tr("Select Input Firmware File"), QString(),
                                        tr("Firmware Images (*.blf)"));
}

void MainWindow::showWarning(const QString &title, const QString &text)
{
    QMessageBox::warning(this, title, text);
}

void MainWindow::on_firmwareSelectPB_clicked()
{
    const QString fileName = chooseFirmwareFile();
    if (fileName.isEmpty())
        return;
    const QString problem = loadImage(fileName);
    if (!problem.isEmpty()) {
        // An image that failed its checks must not stay loaded where it could be flashed.
        setUiState(0);
        showWarning(tr("File error..."), problem);
        return;
    }

    ui->imageInfoTE->clear();
    ui->imageInfoTE->appendPlainText(tr("Firmware File Details For \"%1\":").arg(QFileInfo(fileName).fileName()));
    ui->imageInfoTE->appendPlainText(tr("  Manufacturer: \"%1\"").arg(QString::fromLatin1(header.Manufacturer)));
    ui->imageInfoTE->appendPlainText(
        tr("  HardwareModelShort: \"%1\"").arg(QString::fromLatin1(header.HardwareModelShort)));
    ui->imageInfoTE->appendPlainText(tr("  FirmwareVersion: \"%1\"").arg(QString::fromLatin1(header.FirmwareVersion)));
    ui->imageInfoTE->appendPlainText(tr("  Firmware Is Encrypted: %1").arg(header.encrypted ? tr("Yes") : tr("No")));
    ui->imageInfoTE->appendPlainText(
        tr("  Firmware Size: %1").arg(quint64(header.packetCount) * quint64(header.packetDataSize)));
    setUiState(1);
}

// Opens the image and reads and checks its header; returns what is wrong with it, or nothing.
QString MainWindow::loadImage(const QString &fileName)
{
    imageFileName = fileName;
    ui->firmwareFileLE->setText(fileName);
    // Only a regular file, opened without waiting: a pipe that nobody writes to would otherwise
    // hold the window for ever. A previously open image is closed first. The message keeps its
    // words, which a missing file has always had.
    QString reason;
    if (!openRegularFile(&imageFile, fileName, &reason))
        return tr("The selected file cannot be read.");
    const QByteArray bytes = imageFile.read(FIRMWARE_HEADER_SIZE);
    const int status = firmwareHeaderRead(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                          size_t(bytes.size()), quint64(imageFile.size()), &header);
    if (status != FIRMWARE_OK)
        return tr(firmwareStatusText(status));
    return QString();
}

void MainWindow::on_portsLW_currentItemChanged(QListWidgetItem *, QListWidgetItem *)
{
    setUiState(ui->portsLW->getCurrentDevicePath().isEmpty() ? 1 : 2);
}

// A chosen port that has gone from the list leaves nothing to open: go back to choosing one.
void MainWindow::portsListRefreshed()
{
    if (uiState == 2 && ui->portsLW->getCurrentDevicePath().isEmpty())
        setUiState(1);
}

void MainWindow::updatePortsTimer_timeout() { ui->portsLW->refreshListing(); }

bool MainWindow::openSelectedPort(int baud)
{
    port->closePort();
    const QString devicePath = ui->portsLW->getCurrentDevicePath();
    if (devicePath.isEmpty())
        return false;
    if (baud == -1)
        baud = ui->baudRateCB->currentText().toInt();
    if (port->openPort(devicePath, baud)) {
        appendToTransferLog(tr("Selected USB/serial port opened."));
        return true;
    }
    ui->portsLW->setCurrentItem(nullptr);
    appendToTransferLog(tr("ERROR: could not open the specified USB/serial port!"));
    return false;
}

bool MainWindow::closeSelectedPort()
{
    port->closePort();
    appendToTransferLog(tr("USB/serial port disconnected."));
    return true;
}

void MainWindow::on_resetIntoBootloaderLegacyPB_clicked()
{
    if (!openSelectedPort(ui->baudRateCB->currentText().toInt()))
        return;
    appendToTransferLog(tr("Attempting to send module into bootloader mode..."));
    appendToTransferLog(tr("Wait until the module resets, then select the bootloader USB/serial port above."));

    hvPacket_t packet;
    packet.command = RESET_COMMAND;
    packet.data_length = sizeof RESET_INTO_BOOTLOADER_PARAMETER;
    memcpy(packet.data, RESET_INTO_BOOTLOADER_PARAMETER, sizeof RESET_INTO_BOOTLOADER_PARAMETER);
    hvPacketComs *channel = new hvPacketComs(this, port);
    const bool packetSent = channel->transmitPacket(&packet);
    delete channel;
    const bool sequenceSent = port->writeBytes(LEGACY_RESET_SEQUENCE, sizeof LEGACY_RESET_SEQUENCE);
    if (!packetSent || !sequenceSent)
        appendToTransferLog(tr("ERROR: could not send the reset command to the module!"));

    closeSelectedPort();
    setUiState(1);
}

void MainWindow::on_startTransferPB_clicked()
{
    if (!openSelectedPort(ui->baudRateCB->currentText().toInt()))
        return;
    // The last thread has finished (its end brought the window out of state 3).
    delete transferThread;
    transferThread = new FirmwareTransferThread(this, port, &imageFile, &header);
    connect(transferThread, SIGNAL(finishedThread(bool,QString)), this, SLOT(tranfserComplete(bool,QString)));
    connect(transferThread, SIGNAL(appendToTransferLog(QString)), this, SLOT(appendToTransferLog(QString)));
    transferThread->start(QThread::InheritPriority);
    setUiState(3);
}

void MainWindow::appendToTransferLog(QString msg) { ui->transferTE->appendPlainText(msg); }

// The thread has logged what went wrong; the box only points there.
void MainWindow::tranfserComplete(bool ok, QString)
{
    closeSelectedPort();
    setUiState(1);
    if (!ok)
        showWarning(tr("Transfer Error..."),
                    tr("The firmware update failed!\n\nSee the transfer log for more information.\n"
                       "Reset the device, and attempt loading the firmware again."));
}

void MainWindow::setUiState(int state)
{
    uiState = state;
    ui->imageGB->setEnabled(state != 3);
    ui->comsGB->setEnabled(state == 1 || state == 2);
    ui->bootloaderKickGB->setEnabled(state == 2);
    ui->updateFirmwareGB->setEnabled(state == 2);
    ui->exitPB->setEnabled(state != 3);

    // Clearing the choice here must not re-enter on_portsLW_currentItemChanged.
    const auto clearPortChoice = [this] {
        const bool wasBlocked = ui->portsLW->blockSignals(true);
        ui->portsLW->setCurrentItem(nullptr);
        ui->portsLW->clearSelection();
        ui->portsLW->blockSignals(wasBlocked);
    };
    if (state == 0) {
        imageFile.close();
        ui->firmwareFileLE->clear();
        ui->imageInfoTE->clear();
        ui->baudRateCB->setCurrentIndex(ui->baudRateCB->findText(QStringLiteral("115200")));
        clearPortChoice();
    } else if (state == 1) {
        clearPortChoice();
        ui->portsLW->refreshListing();
    }
}

} // namespace flashwright
