/*
 * Builds the module's command set from the designer's objects and either shows it as text and raw
 * bytes or sends it, packet by packet, to a module on a serial port; it also uploads the data
 * files of two host folders to the module's a: and b: drives through the module's file command.
 * Connecting opens an hvPacketInterface, starts a ModulePingTest thread and opens a packet log
 * window; disconnecting deletes them. Every request goes through request(), which counts
 * consecutive timeouts and holds back the rows of the request and its reply so the log stays in
 * time order. BusyScope marks a running job, and stopJob closes the port so the waiting request
 * and the job's loop both end. Deferred work, a disconnect or a version refresh, runs only after
 * the outermost scope ends.
 */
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
#include "localfile.h"
#include "moduleversion.h"
#include "packetclock.h"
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
    // The open/close sub-command takes an option byte: option 0 closes the open module file, and
    // option 2 opens the path that follows for writing.
    FileOptionClose = 0,
    FileOptionWrite = 2
};

enum : uint8_t
{
    // The version reply carries Latin-1 text; clearing the display is sent with no data before an
    // upload.
    VersionCommand = 1,
    ClearDisplayCommand = 6
};

// data_length is one byte, so callers keep data short enough to fit packet.data. File writes send
// one sub-command byte plus at most MaxWriteBlock bytes, and opens send two bytes plus a path of
// at most MaxModulePathBytes.
hvPacket_t makeRequest(uint8_t command, const QByteArray &data)
{
    hvPacket_t packet;
    packet.command = command;
    packet.data_length = uint8_t(data.size());
    memcpy(packet.data, data.constData(), size_t(data.size()));
    return packet;
}

// Packs the listed values as raw bytes; for example, bytes({ FileStorageInfo, 1 }) gives the two
// bytes 7 and 1.
QByteArray bytes(std::initializer_list<uint8_t> values)
{
    return QByteArray(reinterpret_cast<const char *>(values.begin()), qsizetype(values.size()));
}

// Little-endian: the bytes 00 01 00 00 give 256.
quint32 readU32(const uint8_t *bytes)
{
    return quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24;
}

} // namespace

// Only the scope that finds no job running is outermost. Nested scopes, such as each request()
// inside a send loop, just keep busy set. The outermost scope starts each job with a zero timeout
// count and windowClosed cleared.
CommandSetCreationFrame::BusyScope::BusyScope(CommandSetCreationFrame *frame)
    : frame(frame)
    , outermost(!frame->busy)
{
    frame->busy = true;
    if (outermost) {
        frame->unanswered = 0;
        frame->windowClosed = false;
    }
}

// Inner scopes leave the end of the job to the outermost one.
CommandSetCreationFrame::BusyScope::~BusyScope()
{
    if (!outermost)
        return;
    // The last reply's row is still held back by request(); it is written before the job counts as
    // over.
    frame->logWaitingRows();
    frame->busy = false;
    // A stop always ends in a disconnect, so a version refresh queued meanwhile is dropped. The
    // disconnect runs from the event loop after the current call chain has returned, not inside
    // this destructor.
    if (!frame->stopRequest.isEmpty()) {
        frame->stopRequest.clear();
        frame->versionPending = false;
        QTimer::singleShot(0, frame, &CommandSetCreationFrame::disconnectFromModule);
        return;
    }
    // refreshModuleInfo set this flag when it was called during the job.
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

    // The three std::function members open modal dialogs by default and can be reassigned after
    // construction.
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

    // A zero-interval single shot fires at the next pass of the event loop. During a request, that
    // pass happens inside sendAndWait's wait, so the waiting request's row is written while the
    // module works on it.
    waitingRowsTimer = new QTimer(this);
    waitingRowsTimer->setSingleShot(true);
    waitingRowsTimer->setInterval(0);
    connect(waitingRowsTimer, &QTimer::timeout, this, &CommandSetCreationFrame::logWaitingRows);

    portListTimer = new QTimer(this);
    connect(portListTimer, &QTimer::timeout, this, &CommandSetCreationFrame::updatePortList);
    // The list is filled once now rather than only after the first tick, and the buttons start in
    // the disconnected state.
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
    // Folders for the a: and b: drives; an empty folder uploads nothing.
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
    // Indexes 1 and 2 both give command text and differ only in formatCommandText's flag. Every
    // other index gives raw text, and only that format also passes the raw bytes.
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
    // Only one job at a time, and only while connected.
    if (busy || !packetInterface)
        return;
    BusyScope scope(this);
    QStringList refused;
    const QList<CommandSetEntry> entries = CommandSetGenerator(objects).buildCommandSet(&refused);

    beginLongJob();
    int failed = 0;
    int sent = 0;
    QString stopped;
    for (const CommandSetEntry &entry : entries) {
        // The stop check comes before each packet, so a stop, a port failure or too many timeouts
        // leaves the rest unsent.
        stopped = jobStop();
        if (!stopped.isEmpty())
            break;
        hvPacket_t packet = entry;
        hvPacket_t reply;
        // Error replies, timeouts and write failures all count as failed. sent counts every
        // attempt, failed ones included.
        if (request(&packet, &reply) != hvPacketInterface::Reply)
            ++failed;
        ++sent;
        // This keeps the windows and Disconnect responsive between packets.
        QCoreApplication::processEvents();
    }
    endLongJob();

    for (const QString &line : refused)
        logLine(line);
    if (!stopped.isEmpty()) {
        // For example, 10 entries with a stop after 4 sent give 6 not sent.
        const int notSent = int(entries.size()) - sent;
        logLine(tr("send stopped after %1 of %2 packets, %3 not sent: %4")
                    .arg(sent)
                    .arg(entries.size())
                    .arg(notSent)
                    .arg(stopped));
        // The stop is still logged, but a closed window gets no dialog.
        if (windowClosed)
            return;
        QString text = tr("The send stopped after %1 of %2 commands: %3.\n"
                          "%4 commands were not sent; %5 of those sent got no reply or an error reply.\n\n"
                          "The packet log shows every request.")
                           .arg(sent)
                           .arg(entries.size())
                           .arg(stopped)
                           .arg(notSent)
                           .arg(failed);
        // The left-out objects go into this dialog instead of a second one.
        if (!refused.isEmpty())
            text += QStringLiteral("\n\n") + refused.join(QLatin1Char('\n'));
        showWarning(tr("Send Failed"), text);
        return;
    }
    if (failed == 0) {
        logLine(tr("send complete: %1 packets sent").arg(entries.size()));
        // The list of left-out objects gets its own warning only when the send succeeded.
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
    // The list is not rebuilt while its drop-down is open under the user.
    if (ports->view()->isVisible())
        return;
    const QString current = ports->currentData().toString();
    const QList<portInfo> found = portEnumerator.enumerateSerialPorts();

    // Signals are blocked so rebuilding does not report selection changes. The previous choice is
    // kept by device path; row 0 carries an empty path, which on_portConnectPB_clicked reads as no
    // port chosen.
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
    if (packetInterface) {
        // During a job the interface is not deleted under the waiting request. stopJob closes the
        // port, and the job's BusyScope disconnects when it ends.
        if (busy)
            stopJob(tr("Disconnect was pressed"));
        else
            disconnectFromModule();
        return;
    }

    const QString path = ui->portCB->currentData().toString();
    if (path.isEmpty())
        return;
    // The rate is 115200 unless one of the slower buttons is checked.
    int baud = 115200;
    if (ui->baud19200RB->isChecked())
        baud = 19200;
    else if (ui->baud9600RB->isChecked())
        baud = 9600;

    packetInterface = new hvPacketInterface(this, QString(), 115200, hvPacketInterface::Designer);
    // A port that fails to open leaves the frame disconnected with no interface.
    if (!packetInterface->openPort(path, baud)) {
        delete packetInterface;
        packetInterface = nullptr;
        return;
    }
    portFailure.clear();
    connect(packetInterface, &hvPacketInterface::portError, this, &CommandSetCreationFrame::onPortError);
    setConnected(true);
    // The events handled here can include a click on the now-enabled Disconnect, which deletes the
    // interface; in that case there is nothing left to ping.
    QCoreApplication::processEvents();
    if (!packetInterface)
        return;

    // The ping thread asks for packets and version refreshes through signals handled on this
    // thread. Its finished signal cleans it up.
    pingTest = new ModulePingTest(this);
    connect(pingTest, &ModulePingTest::sendPacket, this, &CommandSetCreationFrame::sendPacket);
    connect(pingTest, &ModulePingTest::refreshModuleInfo, this, &CommandSetCreationFrame::refreshModuleInfo);
    connect(pingTest, &QThread::finished, this, &CommandSetCreationFrame::pingTestComplete);
    connect(packetInterface, &hvPacketInterface::readyRead, this, &CommandSetCreationFrame::onPacketReady);
    pingTest->start();
}

void CommandSetCreationFrame::disconnectFromModule()
{
    // Disconnecting does nothing when not connected. setConnected(false) also deletes the packet
    // log window and frame.
    if (!packetInterface)
        return;
    delete pingTest;
    pingTest = nullptr;
    packetInterface->closePort();
    delete packetInterface;
    packetInterface = nullptr;
    setConnected(false);
}

// Closing the port ends the request that waits at once; the loops see the closed port and end
// before their next request.
void CommandSetCreationFrame::stopJob(const QString &reason)
{
    // Only the first reason is kept. The interface stays alive until the job's outermost BusyScope
    // schedules the disconnect.
    if (!stopRequest.isEmpty() || !packetInterface)
        return;
    stopRequest = reason;
    packetInterface->closePort();
}

void CommandSetCreationFrame::onPortError(const QString &reason)
{
    // Only the first port error is kept and logged.
    if (!portFailure.isEmpty())
        return;
    portFailure = reason;
    logLine(tr("port error: %1").arg(reason));
}

QString CommandSetCreationFrame::linkFailure() const
{
    // A recorded port error is reported in preference to a merely closed port. An empty result
    // means requests can go out.
    if (!portFailure.isEmpty())
        return tr("the port failed: %1").arg(portFailure);
    if (!packetInterface || !packetInterface->isOpen())
        return tr("the port is closed");
    return QString();
}

QString CommandSetCreationFrame::jobStop() const
{
    // The checks run in order: the user's stop, then the link, then the number of consecutive
    // timeouts, which request() resets on any other result.
    if (!stopRequest.isEmpty())
        return stopRequest;
    const QString failure = linkFailure();
    if (!failure.isEmpty())
        return failure;
    if (unanswered >= MaxUnansweredRequests)
        return tr("the module answered none of the last %1 requests").arg(MaxUnansweredRequests);
    return QString();
}

void CommandSetCreationFrame::setConnected(bool connected)
{
    ui->portCB->setEnabled(!connected);
    ui->portConnectPB->setText(connected ? tr("Disconnect From Module") : tr("Connect To Module"));
    ui->uploadFilesPB->setEnabled(connected);
    ui->sendCommandsPB->setEnabled(connected);
    // The log frame and its window exist only while connected, so every writer checks packetLog
    // for null.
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
    // A finished signal from an older test is ignored. deleteLater is used because this call comes
    // from the thread's own signal.
    if (!pingTest || sender() != pingTest || !pingTest->isFinished())
        return;
    pingTest->deleteLater();
    pingTest = nullptr;
}

void CommandSetCreationFrame::sendPacket(hvPacket_t packet)
{
    if (!packetInterface || !packetLog)
        return;
    // Held-back rows are written first so the ping packet's row follows them.
    logWaitingRows();
    const bool sent = packetInterface->transmitPacket(&packet);
    // A packet that failed to transmit is logged with the error flag.
    packetLog->logPacket(false, &packet, !sent);
}

void CommandSetCreationFrame::onPacketReady(qulonglong)
{
    takeUnaskedPackets();
}

void CommandSetCreationFrame::takeUnaskedPackets()
{
    hvPacket_t packet;
    qint64 receivedNs = 0;
    // The loop drains every queued packet; the ping test sees each one even while no log exists.
    while (packetInterface && packetInterface->getPacket(&packet, &receivedNs)) {
        if (pingTest)
            pingTest->recievedPacket(packet);
        if (!packetLog)
            continue;
        // A packet that came before the reply still waiting for its row goes above it.
        if (!replyWaiting || receivedNs >= waitingReplyNs)
            logWaitingRows();
        packetLog->logPacket(true, &packet, false, receivedNs);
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
    // The reply is shown as received. Text that parseModuleVersion rejects is shown in brackets
    // after "unknown", and no reply shows N/A.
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
    // A failed or closed link returns PortClosed without sending anything.
    if (!linkFailure().isEmpty())
        return hvPacketInterface::PortClosed;
    BusyScope scope(this);
    // The request's row is made during the wait, while the module works on it. The event loop
    // runs there only once the request went out, so the row made then is of a sent packet.
    waitingRequest = packet;
    if (!waitingRowsTimer->isActive())
        waitingRowsTimer->start();
    // The request goes out as the call begins; the reply's time is counted from there.
    const qint64 sentNs = packetClockNs();
    waitingRequestNs = sentNs;
    quint64 replyUs = 0;
    const int result = packetInterface->sendAndWait(packet, reply, RequestTimeoutMs, &replyUs);
    // Only consecutive timeouts count; any other result starts the count again.
    unanswered = result == hvPacketInterface::Timeout ? unanswered + 1 : 0;
    // If the timer fired during the wait, logWaitingRows already wrote the request row and cleared
    // the pointer. Otherwise the row is written here, marked as an error when the write failed.
    const bool requestLogged = !waitingRequest;
    waitingRequest = nullptr;
    logWaitingRows();
    if (packetLog && !requestLogged)
        packetLog->logPacket(false, packet, result == hvPacketInterface::WriteFailed, sentNs);
    // The reply's row waits for the next request's wait, or for the end of the job.
    if (result == hvPacketInterface::Reply || result == hvPacketInterface::ErrorReply) {
        waitingReply = *reply;
        // For example, a send at 1,000,000 ns and a reply after 250 µs give 1,250,000 ns.
        waitingReplyNs = sentNs + qint64(replyUs) * 1000;
        waitingReplyIsError = result == hvPacketInterface::ErrorReply;
        replyWaiting = true;
    }
    // Packets that came unasked during the wait are logged now, in the order they came, not
    // at the end of the job after every later row.
    takeUnaskedPackets();
    return result;
}

void CommandSetCreationFrame::logWaitingRows()
{
    // The held reply answers an earlier request, so its row comes before the new request's row.
    if (replyWaiting) {
        replyWaiting = false;
        if (packetLog)
            packetLog->logPacket(true, &waitingReply, waitingReplyIsError, waitingReplyNs);
    }
    if (waitingRequest) {
        hvPacket_t *sent = waitingRequest;
        waitingRequest = nullptr;
        if (packetLog)
            packetLog->logPacket(false, sent, false, waitingRequestNs);
    }
}

// data begins with the sub-command byte.
int CommandSetCreationFrame::fileCommand(const QByteArray &data, hvPacket_t *reply)
{
    hvPacket_t packet = makeRequest(FileCommand, data);
    return request(&packet, reply);
}

QString CommandSetCreationFrame::withStopReason(const QString &failure) const
{
    // For example: "write failed: a:/x (the port is closed)".
    const QString stopped = jobStop();
    return stopped.isEmpty() ? failure : failure + QStringLiteral(" (") + stopped + QLatin1Char(')');
}

void CommandSetCreationFrame::logLine(const QString &text)
{
    // Held-back rows are written first so the text line follows them.
    logWaitingRows();
    if (packetLog)
        packetLog->logInformation(text);
}

// While a long job runs the window is disabled but for the Disconnect button, which ends the
// job; the packet log window, a window of its own, keeps reacting. Closing the window ends the
// job too.
void CommandSetCreationFrame::beginLongJob()
{
    // The loop walks from the Disconnect button up to its window, disabling the enabled siblings
    // at each level, so only the chain holding the button stays usable. Widgets that were already
    // disabled are not recorded, so endLongJob re-enables only those it disabled; QPointer skips
    // any deleted meanwhile.
    for (QWidget *kept = ui->portConnectPB; !kept->isWindow(); kept = kept->parentWidget()) {
        const QList<QWidget *> siblings = kept->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *sibling : siblings) {
            if (sibling == kept || sibling->isWindow() || !sibling->isEnabled())
                continue;
            sibling->setEnabled(false);
            jobDisabled.append(sibling);
        }
    }
    window()->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CommandSetCreationFrame::endLongJob()
{
    QApplication::restoreOverrideCursor();
    window()->removeEventFilter(this);
    for (const QPointer<QWidget> &widget : std::as_const(jobDisabled)) {
        if (widget)
            widget->setEnabled(true);
    }
    jobDisabled.clear();
}

bool CommandSetCreationFrame::eventFilter(QObject *watched, QEvent *event)
{
    // A hide that the program itself caused, such as closing the window, stops the job. A
    // spontaneous hide from the window system, such as minimising, does not.
    if (watched == window() && event->type() == QEvent::Hide && !event->spontaneous()) {
        windowClosed = true;
        stopJob(tr("the window was closed"));
    }
    return QFrame::eventFilter(watched, event);
}

// --- upload --------------------------------------------------------------------------------

StorageInfo CommandSetCreationFrame::queryStorageInfo(int drive)
{
    StorageInfo info;
    if (!packetInterface)
        return info;
    hvPacket_t reply;
    // Drive 0 is the a: flash and 1 is the microSD card. A reply shorter than 10 bytes leaves the
    // info invalid; total is read from bytes 2 to 5 and free from bytes 6 to 9.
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
    const int fileCount = int(listDataFiles(obFlash).size() + listDataFiles(microSD).size());
    UploadTally tally;
    // A port that failed or closed during the queries leaves nothing to confirm.
    const QString stopped = jobStop();
    if (!stopped.isEmpty()) {
        tally.failure = tr("before the first file: %1").arg(stopped);
        logLine(tally.failure);
        reportUploadFailure(tally, fileCount);
        return;
    }
    // The user confirms against the sizes just queried; declining ends the job quietly.
    if (!confirmUpload(obFlash, microSD, flashInfo, microSDInfo))
        return;

    hvPacket_t clear = makeRequest(ClearDisplayCommand, QByteArray());
    hvPacket_t reply;
    // The clear's result is not checked; the upload goes on regardless.
    request(&clear, &reply);

    beginLongJob();
    // The b: drive is uploaded only if every a: file succeeded.
    if (uploadDataDirectory(obFlash, QStringLiteral("a:"), &tally))
        uploadDataDirectory(microSD, QStringLiteral("b:"), &tally);
    endLongJob();

    if (tally.failure.isEmpty()) {
        logLine(tr("upload complete: %1 files uploaded").arg(tally.uploaded));
        return;
    }
    reportUploadFailure(tally, fileCount);
}

void CommandSetCreationFrame::reportUploadFailure(const UploadTally &tally, int fileCount)
{
    logLine(tr("upload failed: %1 of %2 files uploaded").arg(tally.uploaded).arg(fileCount));
    if (windowClosed)
        return;
    // For example, 3 of 5 files uploaded reports 2 not uploaded.
    showWarning(tr("Upload Failed"),
                tr("%1 of %2 files were uploaded, %3 not; the upload stopped at:\n%4\n\n"
                   "The packet log shows every request.")
                    .arg(tally.uploaded)
                    .arg(fileCount)
                    .arg(fileCount - tally.uploaded)
                    .arg(tally.failure));
}

bool CommandSetCreationFrame::uploadDataDirectory(const QString &folder, const QString &drive, UploadTally *tally)
{
    // No folder set counts as nothing to do, not as a failure.
    if (folder.isEmpty())
        return true;
    QStringList links;
    const QList<DataFile> files = listDataFiles(folder, &links);
    // Links found in the folder are logged as skipped and are not uploaded.
    for (const QString &link : std::as_const(links))
        logLine(tr("skipped link: %1").arg(link));
    // The upload ends at the first file that fails or finds the job stopping. Returning false also
    // skips the second drive.
    for (const DataFile &file : files) {
        const QString modulePath = moduleFilePath(drive, file.relativePath);
        const QString stopped = jobStop();
        QString failure;
        if (!stopped.isEmpty()) {
            failure = tr("stopped before %1: %2").arg(modulePath, stopped);
        } else if (uploadFile(folder, file, modulePath, &failure)) {
            ++tally->uploaded;
            continue;
        }
        logLine(failure);
        tally->failure = failure;
        return false;
    }
    return true;
}

bool CommandSetCreationFrame::uploadFile(
    const QString &folder, const DataFile &source, const QString &modulePath, QString *failure)
{
    // Only a regular file, opened without waiting and through no link: since the folder was
    // listed, a pipe that would hold the window for ever, or a link out of the folder, may have
    // taken the file's name.
    QFile file;
    QString reason;
    // A refused open reports openRegularFileInside's reason with the host path.
    if (!openRegularFileInside(&file, folder, source.relativePath, &reason, QIODevice::ReadOnly)) {
        *failure = tr("failed to open: %1").arg(source.hostPath) + QStringLiteral(" (") + reason
            + QLatin1Char(')');
        return false;
    }
    // The module takes Latin-1 names of at most 122 bytes; anything else would land under
    // another name.
    const QByteArray path = modulePath.toLatin1();
    // A character outside Latin-1 does not survive the round trip, so the path is refused rather
    // than sent changed.
    if (QString::fromLatin1(path) != modulePath) {
        *failure = tr("path not Latin-1: %1").arg(modulePath);
        return false;
    }
    if (path.size() > MaxModulePathBytes) {
        *failure = tr("path too long: %1").arg(modulePath);
        return false;
    }

    hvPacket_t reply;
    // The open request is the open/close sub-command, the write option and the path bytes.
    const int opened = fileCommand(bytes({ FileOpenClose, FileOptionWrite }) + path, &reply);
    if (opened != hvPacketInterface::Reply) {
        *failure = withStopReason(tr("file select failed: %1").arg(modulePath));
        // An open that got no answer may still have opened the file on the module.
        if (opened == hvPacketInterface::Timeout && jobStop().isEmpty())
            fileCommand(bytes({ FileOpenClose, FileOptionClose }), &reply);
        return false;
    }

    // Each block's wait for its reply serves the event loop, which keeps the windows and
    // Disconnect alive between blocks.
    bool written = true;
    while (!file.atEnd()) {
        const QByteArray block = file.read(MaxWriteBlock);
        // An empty read before the end of the file means the host read failed.
        if (block.isEmpty()) {
            *failure = tr("failed to read: %1").arg(source.hostPath);
            written = false;
            break;
        }
        if (fileCommand(bytes({ FileWrite }) + block, &reply) != hvPacketInterface::Reply) {
            *failure = withStopReason(tr("write failed: %1").arg(modulePath));
            written = false;
            break;
        }
    }
    // The module file is closed on every path once it was opened, unless the link is gone.
    if (jobStop().isEmpty())
        fileCommand(bytes({ FileOpenClose, FileOptionClose }), &reply);
    if (written)
        logLine(tr("uploaded: %1").arg(modulePath));
    return written;
}
