#include "commandsetcreationframe.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <cstring>
#include <initializer_list>

#include "commandsetgenerator.h"
#include "commandsoutputdialog.h"
#include "datafiles.h"
#include "hvpacketinterface.h"
#include "moduleversion.h"
#include "packetlogdialog.h"
#include "packetlogframe.h"
#include "ui_commandsetcreationframe.h"

namespace {

// Sub-commands of the module's file command 0x27 and the option of an open for writing.
enum : uint8_t
{
    FileCommand = 0x27,
    FileOpenClose = 0,
    FileWrite = 3,
    FileStorageInfo = 7,
    FileOptionClose = 0,
    FileOptionWrite = 2
};

enum : uint8_t
{
    VersionCommand = 1,
    ClearDisplayCommand = 6
};

hvPacket_t makeRequest(uint8_t command, const QByteArray &data)
{
    hvPacket_t packet;
    packet.command = command;
    packet.data_length = uint8_t(data.size());
    memcpy(packet.data, data.constData(), size_t(data.size()));
    return packet;
}

QByteArray bytes(std::initializer_list<uint8_t> values)
{
    return QByteArray(reinterpret_cast<const char *>(values.begin()), qsizetype(values.size()));
}

quint32 readU32(const uint8_t *bytes)
{
    return quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24;
}

} // namespace

CommandSetCreationFrame::BusyScope::BusyScope(CommandSetCreationFrame *frame)
    : frame(frame)
    , outermost(!frame->busy)
{
    frame->busy = true;
}

CommandSetCreationFrame::BusyScope::~BusyScope()
{
    if (!outermost)
        return;
    frame->busy = false;
    if (frame->versionPending) {
        frame->versionPending = false;
        QTimer::singleShot(0, frame, &CommandSetCreationFrame::refreshModuleInfo);
    }
}

CommandSetCreationFrame::CommandSetCreationFrame(HVGfxObjects *objects, QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::CommandSetCreationFrame)
    , objects(objects)
{
    ui->setupUi(this);

    confirmUpload = [this](const QString &flash, const QString &card, const StorageInfo &flashInfo,
                           const StorageInfo &cardInfo) {
        UploadConfirmDialog dialog(flash, card, flashInfo, cardInfo, this);
        return dialog.exec() == QDialog::Accepted;
    };
    showWarning = [this](const QString &title, const QString &text) { QMessageBox::warning(this, title, text); };
    showOutput = [this](const QString &text, const QByteArray &rawBytes) {
        CommandsOutputDialog dialog(text, rawBytes, this);
        dialog.exec();
    };

    portListTimer = new QTimer(this);
    connect(portListTimer, &QTimer::timeout, this, &CommandSetCreationFrame::updatePortList);
    portListTimer->start(PortListIntervalMs);
    updatePortList();
    setConnected(false);
}

CommandSetCreationFrame::~CommandSetCreationFrame()
{
    delete pingTest;
    delete packetLogDialog;
    delete packetLog;
    delete ui;
}

void CommandSetCreationFrame::setStorageDirs(const QString &obFlash, const QString &microSD)
{
    this->obFlash = obFlash;
    this->microSD = microSD;
}

// --- command set --------------------------------------------------------------------------

// Objects or fonts that do not fit in a command are not in the set; the user is told which.
void CommandSetCreationFrame::reportLeftOut(const QStringList &refused)
{
    if (refused.isEmpty())
        return;
    showWarning(tr("Command Set Incomplete"), refused.join(QLatin1Char('\n')));
}

void CommandSetCreationFrame::on_goB_clicked()
{
    QStringList refused;
    const QList<CommandSetEntry> entries = CommandSetGenerator(objects).buildCommandSet(&refused);
    reportLeftOut(refused);
    const bool comments = ui->commandCommentsCB->isChecked();
    switch (ui->dataFormatGB->currentIndex()) {
    case 1:
        showOutput(CommandSetGenerator::formatCommandText(entries, false, comments), QByteArray());
        break;
    case 2:
        showOutput(CommandSetGenerator::formatCommandText(entries, true, comments), QByteArray());
        break;
    default:
        showOutput(CommandSetGenerator::formatRawText(entries, comments), CommandSetGenerator::rawCommandBytes(entries));
        break;
    }
}

void CommandSetCreationFrame::on_sendCommandsPB_clicked()
{
    if (busy || !packetInterface)
        return;
    BusyScope scope(this);
    QStringList refused;
    const QList<CommandSetEntry> entries = CommandSetGenerator(objects).buildCommandSet(&refused);

    beginLongJob();
    int failed = 0;
    for (const CommandSetEntry &entry : entries) {
        hvPacket_t packet = entry;
        hvPacket_t reply;
        if (request(&packet, &reply) != hvPacketInterface::Reply)
            ++failed;
        QCoreApplication::processEvents();
    }
    endLongJob();

    for (const QString &line : refused)
        logLine(line);
    if (failed == 0) {
        logLine(tr("send complete: %1 packets sent").arg(entries.size()));
        reportLeftOut(refused);
        return;
    }
    logLine(tr("send failed: %1 of %2 packets failed").arg(failed).arg(entries.size()));
    QString text = tr("%1 of %2 commands got no reply or an error reply from the module.\n\n"
                      "The packet log shows every request.")
                       .arg(failed)
                       .arg(entries.size());
    if (!refused.isEmpty())
        text += QStringLiteral("\n\n") + refused.join(QLatin1Char('\n'));
    showWarning(tr("Send Failed"), text);
}

// --- port list, connection and ping test ---------------------------------------------------

void CommandSetCreationFrame::updatePortList()
{
    QComboBox *ports = ui->portCB;
    if (ports->view()->isVisible())
        return;
    const QString current = ports->currentData().toString();
    const QList<portInfo> found = portEnumerator.enumerateSerialPorts();

    ports->blockSignals(true);
    ports->clear();
    ports->addItem(tr("select port..."), QString());
    int selected = 0;
    for (const portInfo &port : found) {
        ports->addItem(port.name, port.devicePath);
        if (!current.isEmpty() && port.devicePath == current)
            selected = ports->count() - 1;
    }
    ports->setCurrentIndex(selected);
    ports->blockSignals(false);
}

void CommandSetCreationFrame::on_portConnectPB_clicked()
{
    if (busy)
        return;
    if (packetInterface) {
        delete pingTest;
        pingTest = nullptr;
        packetInterface->closePort();
        delete packetInterface;
        packetInterface = nullptr;
        setConnected(false);
        return;
    }

    const QString path = ui->portCB->currentData().toString();
    if (path.isEmpty())
        return;
    int baud = 115200;
    if (ui->baud19200RB->isChecked())
        baud = 19200;
    else if (ui->baud9600RB->isChecked())
        baud = 9600;

    packetInterface = new hvPacketInterface(this, QString(), 115200, hvPacketInterface::Designer);
    if (!packetInterface->openPort(path, baud)) {
        delete packetInterface;
        packetInterface = nullptr;
        return;
    }
    setConnected(true);
    QCoreApplication::processEvents();
    if (!packetInterface)
        return;

    pingTest = new ModulePingTest(this);
    connect(pingTest, &ModulePingTest::sendPacket, this, &CommandSetCreationFrame::sendPacket);
    connect(pingTest, &ModulePingTest::refreshModuleInfo, this, &CommandSetCreationFrame::refreshModuleInfo);
    connect(pingTest, &QThread::finished, this, &CommandSetCreationFrame::pingTestComplete);
    connect(packetInterface, &hvPacketInterface::readyRead, this, &CommandSetCreationFrame::onPacketReady);
    pingTest->start();
}

void CommandSetCreationFrame::setConnected(bool connected)
{
    ui->portCB->setEnabled(!connected);
    ui->portConnectPB->setText(connected ? tr("Disconnect From Module") : tr("Connect To Module"));
    ui->uploadFilesPB->setEnabled(connected);
    ui->sendCommandsPB->setEnabled(connected);
    if (connected) {
        packetLog = new PacketLogFrame(this, PacketLogFrame::Designer);
        packetLogDialog = new PacketLogDialog(packetLog, this);
        packetLogDialog->show();
    } else {
        delete packetLogDialog;
        packetLogDialog = nullptr;
        delete packetLog;
        packetLog = nullptr;
    }
}

// The finished signal of a ping test that a disconnect already deleted may still be queued.
void CommandSetCreationFrame::pingTestComplete()
{
    if (!pingTest || sender() != pingTest || !pingTest->isFinished())
        return;
    pingTest->deleteLater();
    pingTest = nullptr;
}

void CommandSetCreationFrame::sendPacket(hvPacket_t packet)
{
    if (!packetInterface || !packetLog)
        return;
    const bool sent = packetInterface->transmitPacket(&packet);
    packetLog->logPacket(false, &packet, !sent);
}

void CommandSetCreationFrame::onPacketReady(qulonglong)
{
    if (!packetInterface)
        return;
    hvPacket_t packet;
    while (packetInterface && packetInterface->getPacket(&packet)) {
        if (pingTest)
            pingTest->recievedPacket(packet);
        if (packetLog)
            packetLog->logPacket(true, &packet, false);
    }
}

void CommandSetCreationFrame::refreshModuleInfo()
{
    if (!packetInterface)
        return;
    // A request that is already waiting keeps the line; this one follows when it is done.
    if (busy) {
        versionPending = true;
        return;
    }
    hvPacket_t packet = makeRequest(VersionCommand, QByteArray());
    hvPacket_t reply;
    if (request(&packet, &reply) != hvPacketInterface::Reply) {
        ui->moduleVersionL->setText(tr("N/A"));
        return;
    }
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(reply.data), reply.data_length);
    ModuleVersion version;
    if (parseModuleVersion(&version, text, ModuleVersion::Designer))
        ui->moduleVersionL->setText(text);
    else
        ui->moduleVersionL->setText(tr("unknown (") + text + QLatin1Char(')'));
}

// --- requests ------------------------------------------------------------------------------

int CommandSetCreationFrame::request(hvPacket_t *packet, hvPacket_t *reply)
{
    BusyScope scope(this);
    const int result = packetInterface->sendAndWait(packet, reply, RequestTimeoutMs);
    if (packetLog) {
        packetLog->logPacket(false, packet, result == hvPacketInterface::WriteFailed);
        if (result == hvPacketInterface::Reply || result == hvPacketInterface::ErrorReply)
            packetLog->logPacket(true, reply, result == hvPacketInterface::ErrorReply);
    }
    return result;
}

int CommandSetCreationFrame::fileCommand(const QByteArray &data, hvPacket_t *reply)
{
    hvPacket_t packet = makeRequest(FileCommand, data);
    return request(&packet, reply);
}

void CommandSetCreationFrame::logLine(const QString &text)
{
    if (packetLog)
        packetLog->logInformation(text);
}

// The window is disabled while a long job runs; only the packet log window keeps reacting.
void CommandSetCreationFrame::beginLongJob()
{
    window()->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (packetLogDialog)
        packetLogDialog->setEnabled(true);
}

void CommandSetCreationFrame::endLongJob()
{
    QApplication::restoreOverrideCursor();
    window()->setEnabled(true);
}

// --- upload --------------------------------------------------------------------------------

StorageInfo CommandSetCreationFrame::queryStorageInfo(int drive)
{
    StorageInfo info;
    if (!packetInterface)
        return info;
    hvPacket_t reply;
    if (fileCommand(bytes({ FileStorageInfo, uint8_t(drive) }), &reply) != hvPacketInterface::Reply || reply.data_length < 10)
        return info;
    info.valid = true;
    info.total = readU32(reply.data + 2);
    info.free = readU32(reply.data + 6);
    return info;
}

void CommandSetCreationFrame::on_uploadFilesPB_clicked()
{
    if (busy || !packetInterface)
        return;
    BusyScope scope(this);
    const StorageInfo flashInfo = queryStorageInfo(0);
    const StorageInfo microSDInfo = queryStorageInfo(1);
    if (!confirmUpload(obFlash, microSD, flashInfo, microSDInfo))
        return;

    hvPacket_t clear = makeRequest(ClearDisplayCommand, QByteArray());
    hvPacket_t reply;
    request(&clear, &reply);

    const int fileCount = int(listDataFiles(obFlash).size() + listDataFiles(microSD).size());
    beginLongJob();
    UploadTally tally;
    if (uploadDataDirectory(obFlash, QStringLiteral("a:"), &tally))
        uploadDataDirectory(microSD, QStringLiteral("b:"), &tally);
    endLongJob();

    if (tally.failure.isEmpty()) {
        logLine(tr("upload complete: %1 files uploaded").arg(tally.uploaded));
        return;
    }
    logLine(tr("upload failed: %1 of %2 files uploaded").arg(tally.uploaded).arg(fileCount));
    showWarning(tr("Upload Failed"),
                tr("%1 of %2 files were uploaded; the upload stopped at:\n%3\n\nThe packet log shows every request.")
                    .arg(tally.uploaded)
                    .arg(fileCount)
                    .arg(tally.failure));
}

bool CommandSetCreationFrame::uploadDataDirectory(const QString &folder, const QString &drive, UploadTally *tally)
{
    if (folder.isEmpty())
        return true;
    for (const DataFile &file : listDataFiles(folder)) {
        QString failure;
        if (!uploadFile(file.hostPath, moduleFilePath(drive, file.relativePath), &failure)) {
            logLine(failure);
            tally->failure = failure;
            return false;
        }
        ++tally->uploaded;
    }
    return true;
}

bool CommandSetCreationFrame::uploadFile(const QString &hostPath, const QString &modulePath, QString *failure)
{
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *failure = tr("failed to open: %1").arg(hostPath);
        return false;
    }
    // The module takes Latin-1 names of at most 122 bytes; anything else would land under
    // another name.
    const QByteArray path = modulePath.toLatin1();
    if (QString::fromLatin1(path) != modulePath) {
        *failure = tr("path not Latin-1: %1").arg(modulePath);
        return false;
    }
    if (path.size() > MaxModulePathBytes) {
        *failure = tr("path too long: %1").arg(modulePath);
        return false;
    }

    hvPacket_t reply;
    const int opened = fileCommand(bytes({ FileOpenClose, FileOptionWrite }) + path, &reply);
    if (opened != hvPacketInterface::Reply) {
        *failure = tr("file select failed: %1").arg(modulePath);
        // An open that got no answer may still have opened the file on the module.
        if (opened == hvPacketInterface::Timeout)
            fileCommand(bytes({ FileOpenClose, FileOptionClose }), &reply);
        return false;
    }

    bool written = true;
    while (!file.atEnd()) {
        const QByteArray block = file.read(MaxWriteBlock);
        if (block.isEmpty()) {
            *failure = tr("failed to read: %1").arg(hostPath);
            written = false;
            break;
        }
        if (fileCommand(bytes({ FileWrite }) + block, &reply) != hvPacketInterface::Reply) {
            *failure = tr("write failed: %1").arg(modulePath);
            written = false;
            break;
        }
        QCoreApplication::processEvents();
    }
    // The module file is closed on every path once it was opened.
    fileCommand(bytes({ FileOpenClose, FileOptionClose }), &reply);
    if (written)
        logLine(tr("uploaded: %1").arg(modulePath));
    return written;
}
