/*
 * Implements the console's main window. It opens a packet port, runs a ping test that identifies
 * the module, fills the command list for the identified model, and sends packets composed from the
 * command combo and the data line. Every received packet passes through recievedPacket, which
 * reads the version reply, routes replies by signal to whichever feature dialogs are open
 * according to the model mask, and logs the packet. Dialogs come from factories registered at
 * construction. A DialogSlot per function holds the factory, the dialog and its open flag, which
 * updateFunctionButtons turns into enabled buttons.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMessageBox>

#include <algorithm>
#include <cstring>

#include "commandlist.h"
#include "commandtable.h"
#include "connectpingtest.h"
#include "consoleoptions.h"
#include "escapedbytes.h"
#include "featuredialogsone.h"
#include "featuredialogstwo.h"
#include "filetransferfunctions.h"
#include "hvpacketinterface.h"
#include "packetlogframe.h"

enum
{
    MaxDataTextChars = 495, // characters of the data line that are parsed
    MaxDataTextBytes = 248 // bytes that one data line may yield before the model's cut
};

// Lengths of the replies and reports whose bytes the window reads itself; the packet record is
// reused from packet to packet, so a byte past data_length is another packet's.
enum
{
    KeyReportMinLength = 1, // the key code
    BrightnessReplyLength = 2, // 0x4E
    ContrastReplyLength = 1, // 0x4D
    DisplayStatusReplyLength = 15 // 0x5E with contrast and brightness at its end
};

// The closing slot of each module function's dialog, in ModuleFunction order.
static const char *const closingSlots[ModuleFunctionCount] = {
    SLOT(keypadDialogClosed(int)),
    SLOT(displayDialogClosed(int)),
    SLOT(temperatureDialogClosed(int)),
    SLOT(fanDialogClosed(int)),
    SLOT(DOWDialogClosed(int)),
    SLOT(IODialogClosed(int)),
    SLOT(afcDialog_finished(int)),
    SLOT(liveDisplayDialogClosed(int)),
    SLOT(fileUploadDialogClosed(int)),
    SLOT(fileDownloadDialogClosed(int)),
};

static void initResources()
{
    // Registers the compiled-in resource set named quillon; Q_INIT_RESOURCE sits in a plain global
    // function because it cannot be used inside a namespace.
    Q_INIT_RESOURCE(quillon);
}

// Parses the data line as the Send button does; returns the byte count.
static int parseDataText(const QString &text, uint8_t *buffer)
{
    // Characters outside Latin-1 become '?' in toLatin1; the escape parser then writes at most 248
    // bytes into buffer.
    const QByteArray latin = text.toLatin1().left(MaxDataTextChars);
    return parseEscapedBytes(latin.constData(), buffer, MaxDataTextBytes);
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    initResources();
    // Reset before any widget or factory reads the record.
    ModuleVersion::reset(&moduleVersion);
    // Registers hvPacket_t by name, so the string-based SIGNAL/SLOT connections and queued calls
    // that carry it can be made.
    qRegisterMetaType<hvPacket_t>("hvPacket_t");

    showWarning
        = [this](const QString &title, const QString &text) { QMessageBox::warning(this, title, text); };
    askOkCancel = [this](const QString &title, const QString &text) {
        return QMessageBox::warning(this, title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    askOpenFileName = [this](const QString &title, const QString &filter) {
        return QFileDialog::getOpenFileName(this, title, QString(), filter);
    };

    const QStringList arguments = QCoreApplication::arguments();
    // legacy-com is passed to both port combos; all-commands widens the command list.
    legacyCom = hasConsoleOption(arguments, QStringLiteral("legacy-com"));
    allCommands = hasConsoleOption(arguments, QStringLiteral("all-commands"));

    packetInterface = new hvPacketInterface(this, QString(), 115200);
    // Direct connection: received packets are handled in whatever thread the interface emits from,
    // without waiting for the event loop; portError uses the default connection.
    connect(packetInterface, SIGNAL(recievedPacket(hvPacket_t)), this, SLOT(recievedPacket(hvPacket_t)),
        Qt::DirectConnection);
    connect(packetInterface, SIGNAL(portError(QString)), this, SLOT(portError(QString)));

    packetLog = new PacketLogFrame(this);
    packetLog->setEnabled(false);

    // The form is built after packetLog exists, so the log can be placed in the packet layout with
    // stretch 4.
    ui->setupUi(this);
    ui->packetVL->addWidget(packetLog, 4);
    ui->comPort761CB->setLegacyCom(legacyCom);
    ui->comPort752CB->setLegacyCom(legacyCom);
    ui->moduleSectionTW->setCurrentIndex(0);
    // Shows the compile date of this file.
    ui->buildDateL->setText(QStringLiteral(__DATE__));

    ui->packetFormatTE->viewport()->setAutoFillBackground(false);
    QFont helpFont(QStringLiteral("Courier"));
    helpFont.setStyleHint(QFont::Monospace, QFont::PreferDevice);
    helpFont.setFixedPitch(true);
    helpFont.setPointSize(11);
    ui->packetFormatTE->setFont(helpFont);
    // Tab stops are four space-widths wide in the monospaced help font.
    ui->packetFormatTE->setTabStopDistance(QFontMetrics(helpFont).boundingRect(QLatin1Char(' ')).width() * 4);

    ui->portClose761TB->hide();
    ui->portClose752TB->hide();
    // Every module control starts disabled until a port opens and the ping test ends.
    disableStreamControls();
    resetPacketTab();

    // Registration comes last: setDialogFactory calls updateFunctionButtons, which reads buttons
    // of the built form.
    registerFileTransferFunctions(this, packetInterface, &moduleVersion);
    registerFeatureDialogsOne(this, packetInterface, &moduleVersion);
    registerFeatureDialogsTwo(this, packetInterface, &moduleVersion);
}

MainWindow::~MainWindow()
{
    // Both stop before ui is deleted, because stopPingTest touches the form and the cursor.
    stopImageSend();
    stopPingTest();
    delete ui;
}

void MainWindow::setDialogFactory(ModuleFunction function, DialogFactory factory)
{
    // Each registration re-evaluates the buttons at once; a function without a factory keeps its
    // button disabled.
    dialogs[function].factory = std::move(factory);
    updateFunctionButtons();
}

QPushButton *MainWindow::functionButton(ModuleFunction function) const
{
    switch (function) {
    case KeypadFunction:
        return ui->showKeypadPB;
    case DisplayFunction:
        return ui->showDisplayPB;
    case TemperatureFunction:
        return ui->showTemperaturePB;
    case FanFunction:
        return ui->showFanPB;
    case DOWFunction:
        return ui->showDOWPB;
    case IOFunction:
        return ui->showIOPB;
    case AFCFunction:
        return ui->showAFCPB;
    case LiveDisplayFunction:
        return ui->showLiveDisplayPB;
    case FileUploadFunction:
        return ui->doUploadPB;
    case FileDownloadFunction:
        return ui->doDownloadPB;
    case ModuleFunctionCount:
        break;
    }
    // Reached only for ModuleFunctionCount or an out-of-range value.
    return nullptr;
}

// --- tabs and port errors ---------------------------------------------------------------

void MainWindow::moduleTabChanged(int)
{
    // Switching module tab closes whichever port is open, through both close handlers.
    on_portClose752TB_clicked();
    on_portClose761TB_clicked();
}

void MainWindow::portError(QString reason)
{
    on_portClose752TB_clicked();
    on_portClose761TB_clicked();
    // Set after closing, so the reason replaces the "COM port closed" status the close handler
    // wrote.
    ui->statusL->setText(reason);
}

// --- connection, ping test and identification -------------------------------------------

void MainWindow::on_comPort761CB_currentIndexChanged(int index)
{
    // Item data holds the device path; it is read before the port is closed, because closing
    // clears the port list.
    const QString path = ui->comPort761CB->itemData(index).toString();
    if (packetInterface->isOpen())
        on_portClose761TB_clicked();
    // The prompt and the "no ports" placeholder carry no path: nothing to open.
    if (index <= 0 || path.isEmpty())
        return;

    if (!packetInterface->openPort(path, packetBaudRate())) {
        showWarning(tr("Error..."), tr("Could not open specified COM port."));
        ui->statusL->setText(tr("Could not open COM port"));
        packetLog->setEnabled(false);
        ui->comPort761CB->clearPorts();
        resetPacketTab();
        return;
    }

    ui->statusL->setText(tr("COM port open"));
    ui->portClose761TB->show();
    packetLog->clearLog();
    packetLog->setEnabled(true);
    ui->moduleInfoLE->setText(tr("none detected"));
    // Until a version reply arrives, the command list holds only the unidentified set.
    fillCommandCombo(HV_MASK_NOT_IDENTIFIED);
    setCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    // Those events may have closed the port again (a port error, a change of tab).
    if (!packetInterface->isOpen()) {
        setCursor(Qt::ArrowCursor);
        return;
    }

    // The ping test sends through the window, asks for module info through refreshModuleInfo, and
    // reports its end through finished(); it also takes every packet directly from the interface.
    pingTest = new ConnectPingTest(this);
    connect(pingTest, SIGNAL(sendPacket(hvPacket_t)), this, SLOT(sendPacket(hvPacket_t)));
    connect(pingTest, SIGNAL(refreshModuleInfo()), this, SLOT(refreshModuleInfo()));
    connect(pingTest, SIGNAL(finished()), this, SLOT(pingTestComplete()));
    connect(packetInterface, SIGNAL(recievedPacket(hvPacket_t)), pingTest, SLOT(recievedPacket(hvPacket_t)),
        Qt::DirectConnection);
    pingTest->start(QThread::InheritPriority);
    // The connection box stays disabled until the test finishes or is stopped.
    ui->comsGB->setEnabled(false);
}

void MainWindow::on_portClose761TB_clicked()
{
    stopImageSend();
    stopPingTest();
    const bool wasOpen = packetInterface->isOpen();
    packetInterface->closePort();
    // Emitted only when a port was really open, so the second close handler called from
    // moduleTabChanged or portError emits nothing.
    if (wasOpen)
        emit portClosed();
    // handleVersionReply parses a version reply only while this record is not valid.
    ModuleVersion::reset(&moduleVersion);
    ui->statusL->setText(tr("COM port closed"));
    packetLog->setEnabled(false);
    ui->comPort761CB->clearPorts();
    resetPacketTab();
    ui->portClose761TB->hide();
}

// A ping test whose port has closed must not touch the window any more: it would enable the
// module controls with no port open, or send into a port opened after it.
void MainWindow::stopPingTest()
{
    if (!pingTest)
        return;
    pingTest->stop();
    disconnect(pingTest, nullptr, this, nullptr);
    packetInterface->disconnect(pingTest);
    // The object is not deleted here; pingTestComplete ignores any finished signal whose sender is
    // no longer pingTest.
    pingTest = nullptr;
    ui->comsGB->setEnabled(true);
    setCursor(Qt::ArrowCursor);
}

void MainWindow::resetPacketTab()
{
    // Only the keypad and display dialogs are deleted on reset; the other dialogs stay.
    deleteDialog(KeypadFunction);
    deleteDialog(DisplayFunction);
    // Clearing moduleConnected makes updateFunctionButtons offer nothing, so every function button
    // is disabled.
    moduleConnected = false;

    ui->baud115200RB->setEnabled(true);
    ui->baud19200RB->setEnabled(true);
    ui->baud9600RB->setEnabled(true);
    for (QWidget *w : { static_cast<QWidget *>(ui->moduleRefreshPB), static_cast<QWidget *>(ui->packetTypeCB),
             static_cast<QWidget *>(ui->packetDataLE), static_cast<QWidget *>(ui->packetSendPB),
             static_cast<QWidget *>(ui->moduleInfoLE) })
        w->setEnabled(false);
    updateFunctionButtons();
    ui->packetTypeCB->clear();
    ui->moduleInfoLE->clear();
}

void MainWindow::pingTestComplete()
{
    // Ignores a finished signal from a stopped test, or one arriving after pingTest was cleared.
    if (sender() != pingTest || !pingTest)
        return;
    setCursor(Qt::ArrowCursor);
    ui->comsGB->setEnabled(true);
    // If the port closed during the test, the module controls stay disabled.
    if (!packetInterface->isOpen())
        return;
    // Only here are the module controls enabled when the version reply came before the test ended.
    moduleConnected = true;
    updateModuleFunctions();
}

void MainWindow::refreshModuleInfo()
{
    hvPacket_t packet;
    // Command 1 with no data asks for the version; its reply, command 0x41, is read by
    // handleVersionReply.
    packet.command = 1;
    packet.data_length = 0;
    sendPacket(packet);
}

void MainWindow::handleVersionReply(const hvPacket_t *packet)
{
    // Only the first valid reply sets the model; later replies, such as one to a refresh, change
    // nothing here.
    if (moduleVersion.valid)
        return;
    // data_length is clamped to the buffer, and the text ends at the first zero byte: a length of
    // 20 with a zero at byte 12 parses 12 characters.
    const int length = std::min<int>(packet->data_length, HV_PACKET_MAX_DATA);
    const int textLength = int(std::find(packet->data, packet->data + length, 0) - packet->data);
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(packet->data), textLength);
    if (!parseModuleVersion(&moduleVersion, text)) {
        // A reply that does not parse is treated as model 761, so the command list and buttons
        // still have a model.
        moduleVersion.model = 761;
        moduleVersion.hwMajor = moduleVersion.hwMinor = moduleVersion.fwMajor = moduleVersion.fwMinor = 0;
        moduleVersion.modelMask = 0x40;
        // Shown once the receive path has returned: the box's nested event loop could otherwise
        // run a queued port error that closes the port under it.
        QMetaObject::invokeMethod(this, "showVersionWarning", Qt::QueuedConnection);
    }
    // The info line shows the whole reply up to data_length, including any bytes after a zero.
    ui->moduleInfoLE->setText(QString::fromLatin1(reinterpret_cast<const char *>(packet->data), length));
    fillCommandCombo(int(moduleVersion.modelMask));
    // A reply that beats the end of the ping test leaves the controls to pingTestComplete.
    if (moduleConnected)
        updateModuleFunctions();
    // Refills the data line and the help text for the first row of the new list.
    packetTypeSelected(0);
}

void MainWindow::showVersionWarning()
{
    showWarning(tr("Warning..."),
        tr("Could not decypher module version returned by the module.\nUsing default of HVX761.\n"));
}

void MainWindow::updateModuleFunctions()
{
    ui->baud115200RB->setEnabled(false);
    ui->baud19200RB->setEnabled(false);
    ui->baud9600RB->setEnabled(false);
    for (QWidget *w : { static_cast<QWidget *>(ui->moduleRefreshPB), static_cast<QWidget *>(ui->packetTypeCB),
             static_cast<QWidget *>(ui->packetDataLE), static_cast<QWidget *>(ui->packetSendPB),
             static_cast<QWidget *>(ui->moduleInfoLE) })
        w->setEnabled(true);
    updateFunctionButtons();
}

// A button is enabled while the module is connected, its model offers the function, the
// dialog can be created and no dialog of its kind is open (the two file dialogs exclude each
// other).
void MainWindow::updateFunctionButtons()
{
    // Each offered bit f stands for the function whose ModuleFunction value is f.
    const unsigned offered = moduleConnected ? moduleFunctionsForMask(moduleVersion.modelMask) : 0;
    const bool fileDialogOpen = dialogs[FileUploadFunction].open || dialogs[FileDownloadFunction].open;
    for (int f = 0; f < ModuleFunctionCount; ++f) {
        const ModuleFunction function = ModuleFunction(f);
        bool enable = (offered & (1u << f)) && dialogs[f].factory && !dialogs[f].open;
        if (function == FileUploadFunction || function == FileDownloadFunction)
            enable = enable && !fileDialogOpen;
        functionButton(function)->setEnabled(enable);
    }
}

// --- command composition and sending ----------------------------------------------------

void MainWindow::fillCommandCombo(int mask)
{
    ui->packetTypeCB->clear();
    // allCommands comes from the all-commands switch.
    for (const CommandListEntry &entry : commandListEntries(uint32_t(mask), allCommands))
        ui->packetTypeCB->addItem(entry.text, entry.itemData);
}

void MainWindow::packetTypeSelected(int ret)
{
    const QVariant current = ui->packetTypeCB->currentData();
    // A row without item data counts as -1, which lies outside the command table.
    const int itemData = current.isValid() ? current.toInt() : -1;
    const bool catalogueRow = itemData >= 0 && itemData < HV_COMMAND_TABLE_SIZE;
    // ret indexes the remembered data texts; a row at or beyond DataTextCount leaves the data line
    // unchanged.
    if (ret >= 0 && ret < DataTextCount) {
        if (!dataTexts[ret].isEmpty()) {
            ui->packetDataLE->setText(dataTexts[ret]);
        } else {
            ui->packetDataLE->clear();
            // With no remembered text, a command whose sub-command is below HV_COMMAND_GROUP is
            // prefilled as a three-digit escape: sub 5 gives a backslash followed by 005.
            if (catalogueRow && commandTable[itemData].sub < HV_COMMAND_GROUP)
                ui->packetDataLE->setText(
                    tr("\\%1").arg(commandTable[itemData].sub, 3, 10, QLatin1Char('0')));
        }
    }
    ui->packetFormatTE->clear();
    if (catalogueRow) {
        // Shows the command table's description, scrolled to its top.
        ui->packetFormatTE->appendPlainText(commandTable[itemData].description);
        ui->packetFormatTE->moveCursor(QTextCursor::Start);
        ui->packetFormatTE->ensureCursorVisible();
    }
}

void MainWindow::updateOutDataLength(QString)
{
    // Sized to the parser's 248-byte maximum.
    uint8_t buffer[MaxDataTextBytes];
    const int count = parseDataText(ui->packetDataLE->text(), buffer);
    const int max = maxDataLength(&moduleVersion);
    // The count is shown before the model's cut: 40 bytes with a maximum of 32 shows "40 bytes
    // (truncated to 32)".
    if (count > max)
        ui->dataLengthL->setText(tr("%1 bytes (truncated to %2)").arg(count).arg(max));
    else
        ui->dataLengthL->setText(tr("%1 bytes").arg(count));
}

void MainWindow::sendDataPacket()
{
    const int max = maxDataLength(&moduleVersion);
    const int row = ui->packetTypeCB->currentIndex();
    const QString text = ui->packetDataLE->text();
    hvPacket_t packet;
    // The command byte comes from the combo's item data through commandForItemData.
    packet.command = commandForItemData(ui->packetTypeCB->currentData().toInt());
    // The text is remembered for its row before sending, so reselecting the row restores it.
    if (row >= 0 && row < DataTextCount)
        dataTexts[row] = text;

    uint8_t buffer[MaxDataTextBytes];
    const int count = parseDataText(text, buffer);
    // Bytes past the model's maximum are dropped: 40 parsed bytes with a maximum of 32 sends 32.
    packet.data_length = uint8_t(std::min(count, max));
    memcpy(packet.data, buffer, packet.data_length);
    // The image commands are followed by raw image bytes from a file.
    if (moduleVersion.model == 913 && packet.command == 0x28 && packet.data_length > 0 && packet.data[0] == 2)
        handleSendImage913(packet);
    else if (moduleVersion.model == 71 && packet.command == 0x2A && packet.data_length > 0 && packet.data[0] == 3)
        handleSendImage071(packet);
    else
        sendPacket(packet);
}

bool MainWindow::sendPacket(hvPacket_t packet)
{
    // While an image's raw bytes go out the port is lent to their sender and takes no packet,
    // which would be taken as pixels.
    const bool ok = packetInterface->transmitPacket(&packet);
    // Every outgoing packet is logged and marked failed when transmitPacket returns false.
    packetLog->logPacket(false, &packet, !ok);
    return ok;
}

// --- reply routing -----------------------------------------------------------------------

void MainWindow::recievedPacket(hvPacket_t packet)
{
    // The version reply is read first, so the routing below already uses the model taken from this
    // reply.
    if (packet.command == 0x41)
        handleVersionReply(&packet);

    const uint32_t mask = moduleVersion.modelMask;
    auto open = [this](ModuleFunction function) { return dialogs[function].open; };
    // Models with any of these mask bits use the first reply table; any other model has its
    // replies routed only once its version is valid.
    if (mask & (0xE00 | 0x6000)) {
        switch (packet.command) {
        case 0x80:
            routeKeyReport(packet);
            break;
        case 0x4E:
            // Each of these replies carries one of the two values; the other is passed as -1.
            if (open(DisplayFunction) && packet.data_length == BrightnessReplyLength)
                emit updateDisplayBrightnessContrast(packet.data[0], -1);
            break;
        case 0x4D:
            if (open(DisplayFunction) && packet.data_length == ContrastReplyLength)
                emit updateDisplayBrightnessContrast(-1, packet.data[0]);
            break;
        case 0x65:
            if (open(FanFunction))
                emit updateFanInformation(packet);
            if (open(DOWFunction))
                emit updateDOWDeviceInformation(packet);
            if (open(TemperatureFunction))
                emit updateTempInformation(packet);
            if (open(AFCFunction))
                emit updateAFCInformation(packet);
            break;
        case 0x62:
            if (open(IOFunction))
                emit updateGPIOInformation(packet);
            break;
        }
    } else if (moduleVersion.valid) {
        switch (packet.command) {
        case 0x80:
            routeKeyReport(packet);
            break;
        case 0x5E:
            if (open(DisplayFunction)) {
                // A full 15-byte status gives brightness from byte 14 and contrast from byte 13;
                // any other length sends 50 and 50.
                if (packet.data_length == DisplayStatusReplyLength)
                    emit updateDisplayBrightnessContrast(packet.data[14], packet.data[13]);
                else
                    emit updateDisplayBrightnessContrast(50, 50);
            }
            if (open(FanFunction))
                emit updateFanInformation(packet);
            break;
        case 0x52:
            if (open(DOWFunction))
                emit updateDOWDeviceInformation(packet);
            if (open(TemperatureFunction))
                emit updateTempInformation(packet);
            break;
        case 0x82:
            if (open(TemperatureFunction))
                emit updateTempInformation(packet);
            break;
        case 0x5B:
        case 0x81:
            if (open(FanFunction))
                emit updateFanInformation(packet);
            break;
        case 0x54:
            if (open(DOWFunction))
                emit updateDOWInformation(packet.data, packet.data_length);
            break;
        case 0x63:
            if (open(IOFunction))
                emit updateGPIOInformation(packet);
            break;
        }
    }
    // Every received packet is logged after routing, whatever the model.
    packetLog->logPacket(true, &packet);
}

// A key report without its key code names no key: it is only logged.
void MainWindow::routeKeyReport(const hvPacket_t &packet)
{
    if (dialogs[KeypadFunction].open && packet.data_length >= KeyReportMinLength)
        emit updateKeypadKey(packet.data[0]);
}

// --- dialog hub --------------------------------------------------------------------------

void MainWindow::openDialog(ModuleFunction function)
{
    DialogSlot &slot = dialogs[function];
    if (!slot.factory)
        return;
    // A factory may return null; the slot then stays closed and the buttons are unchanged.
    QDialog *dialog = slot.factory();
    if (!dialog)
        return;
    slot.dialog = dialog;
    // closingSlots maps the function to its window slot, so finished(int) reaches dialogClosed
    // with the right function.
    connect(dialog, SIGNAL(finished(int)), this, closingSlots[function]);
    // Only dialogs with a portClosed() slot, such as the file transfer dialogs, are told when the
    // port closes.
    if (dialog->metaObject()->indexOfSlot("portClosed()") >= 0)
        connect(this, SIGNAL(portClosed()), dialog, SLOT(portClosed()));
    dialog->show();
    // Set after show(); updateFunctionButtons then disables this function's button.
    slot.open = true;
    updateFunctionButtons();
}

// A finished dialog stays as a hidden child; it is cut off from the routed packets so that it
// cannot act on them any more.
void MainWindow::dialogClosed(ModuleFunction function)
{
    QObject *dialog = sender();
    if (dialog) {
        // Removes every connection from the window's signals to the dialog, and every connection
        // from the interface to it, including the packet relay made by the file dialog factory.
        disconnect(this, nullptr, dialog, nullptr);
        packetInterface->disconnect(dialog);
    }
    // A finished signal from an older dialog of the same function does not clear the open flag of
    // the dialog now shown.
    if (dialog == dialogs[function].dialog)
        dialogs[function].open = false;
    updateFunctionButtons();
}

void MainWindow::deleteDialog(ModuleFunction function)
{
    DialogSlot &slot = dialogs[function];
    // Only an open dialog is deleted; a closed one remains as a hidden child of the window.
    if (slot.open)
        delete slot.dialog;
    slot.dialog = nullptr;
    slot.open = false;
}

void MainWindow::showKeypadDialog()
{
    openDialog(KeypadFunction);
}

void MainWindow::keypadDialogClosed(int)
{
    dialogClosed(KeypadFunction);
}

void MainWindow::showDisplayDialog()
{
    openDialog(DisplayFunction);
}

void MainWindow::displayDialogClosed(int)
{
    dialogClosed(DisplayFunction);
}

void MainWindow::showTemperatureDialog()
{
    openDialog(TemperatureFunction);
}

void MainWindow::temperatureDialogClosed(int)
{
    dialogClosed(TemperatureFunction);
}

void MainWindow::showFanDialog()
{
    openDialog(FanFunction);
}

void MainWindow::fanDialogClosed(int)
{
    dialogClosed(FanFunction);
}

void MainWindow::showDOWDialog()
{
    openDialog(DOWFunction);
}

void MainWindow::DOWDialogClosed(int)
{
    dialogClosed(DOWFunction);
}

void MainWindow::showIODialog()
{
    openDialog(IOFunction);
}

void MainWindow::IODialogClosed(int)
{
    dialogClosed(IOFunction);
}

void MainWindow::showLiveDisplayDialog()
{
    openDialog(LiveDisplayFunction);
}

void MainWindow::liveDisplayDialogClosed(int)
{
    dialogClosed(LiveDisplayFunction);
}

// The AFC button uses an auto-connected slot; its dialog's end reaches afcDialog_finished.
void MainWindow::on_showAFCPB_clicked()
{
    openDialog(AFCFunction);
}

void MainWindow::afcDialog_finished(int)
{
    dialogClosed(AFCFunction);
}

void MainWindow::doFileUpload()
{
    // While this dialog is open, updateFunctionButtons also keeps the download button disabled,
    // and the reverse.
    openDialog(FileUploadFunction);
}

void MainWindow::fileUploadDialogClosed(int)
{
    dialogClosed(FileUploadFunction);
}

void MainWindow::doFileDownload()
{
    openDialog(FileDownloadFunction);
}

void MainWindow::fileDownloadDialogClosed(int)
{
    dialogClosed(FileDownloadFunction);
}
