#include "floodgate/surgetestworker.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <utility>

#include "hvpacketcoms.h"
#include "hvserialcoms.h"

namespace {

constexpr uint8_t PingCommand = 0x00;
constexpr uint8_t ClearDisplayCommand = 0x06;
constexpr uint8_t WriteTextCommand = 0x1F;
constexpr int MaxDisplayText = 122;
// Most pings sent in one tick when catching up after the thread was held up.
constexpr int MaxBurst = 50;
// Pause between polls while waiting for the last replies of a stopped test.
constexpr int FinalPollMs = 10;

bool thinnedOut(quint64 sequence) { return sequence > 9 && sequence % 100 != 0; }

QString hex2(uint8_t byte) { return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')); }

} // namespace

SurgeTestWorker::SurgeTestWorker(QObject *parent)
    : QObject(parent)
    , port(new hvSerialComs(this, QString(), 0))
    , packets(new hvPacketComs(this, port))
{
}

SurgeTestWorker::~SurgeTestWorker() { cleanup(); }

void SurgeTestWorker::refreshPorts()
{
    logMessage(QStringLiteral("INFO"), QStringLiteral("Refreshing port list..."));
    const QList<portInfo> ports = enumerator.enumerateSerialPorts();
    logMessage(QStringLiteral("INFO"), QStringLiteral("Found %1 ports").arg(ports.size()));
    for (const portInfo &info : ports)
        logMessage(QStringLiteral("INFO"), QStringLiteral("Port: %1 - %2").arg(info.devicePath, info.name));
    sendLogLines();
    emit portsEnumerated(ports);
}

void SurgeTestWorker::connectToPort(const QString &portName, int baudRate)
{
    if (connected) {
        logMessage(QStringLiteral("WARNING"), QStringLiteral("Already connected. Disconnect first."));
        return;
    }
    logMessage(QStringLiteral("INFO"), QStringLiteral("Attempting to connect to %1 at %2 baud...").arg(portName).arg(baudRate));
    if (!port->openPort(portName, baudRate)) {
        QString reason;
        switch (port->lastErrorCode()) {
        case 1: reason = QStringLiteral("No port name specified"); break;
        case 2: reason = QStringLiteral("Invalid baud rate"); break;
        case 3: reason = QStringLiteral("Failed to open port - may be in use or doesn't exist"); break;
        case 4: reason = QStringLiteral("Failed to configure port settings"); break;
        case 5: reason = QStringLiteral("Failed to set timeouts"); break;
        default: reason = QStringLiteral("Unknown error (%1)").arg(port->lastErrorCode()); break;
        }
        sendLogLines();
        emit errorOccurred(QStringLiteral("Connection failed: ") + reason);
        emit connectionChanged(false);
        return;
    }
    connected = true;
    sendLogLines();
    emit connectionChanged(true);
    logMessage(QStringLiteral("SUCCESS"), QStringLiteral("Connected to %1 at %2 baud").arg(portName).arg(baudRate));
    QThread::msleep(100);
    clearModuleLcd();
    if (!lcdTimer) {
        lcdTimer = new QTimer(this);
        connect(lcdTimer, &QTimer::timeout, this, &SurgeTestWorker::updateLCDDisplay);
    }
    lcdTimer->start(1000);
}

void SurgeTestWorker::disconnectPort()
{
    if (!connected)
        return;
    stopTest();
    if (lcdTimer)
        lcdTimer->stop();
    if (!port->closePort()) {
        sendLogLines();
        emit errorOccurred(QStringLiteral("Failed to disconnect from port"));
        return;
    }
    connected = false;
    sendLogLines();
    emit connectionChanged(false);
    logMessage(QStringLiteral("INFO"), QStringLiteral("Disconnected from port"));
}

// Nothing is left waiting: the receiver may take its last batch before this thread ends.
void SurgeTestWorker::cleanup()
{
    stopTest();
    disconnectPort();
    sendLogLines();
}

void SurgeTestWorker::logLinesTaken()
{
    if (batchesOut > 0)
        --batchesOut;
    if (batchesOut == 0)
        sendLogLines();
}

void SurgeTestWorker::logMessage(const QString &type, const QString &msg, qint64 sequence, int dataSize,
                                 qint64 latencyMs)
{
    waitingLines.append(LogLine{QDateTime::currentMSecsSinceEpoch(), type, msg, sequence, dataSize, latencyMs});
    if (batchesOut == 0)
        sendLogLines();
}

void SurgeTestWorker::sendLogLines()
{
    if (waitingLines.isEmpty())
        return;
    ++batchesOut;
    emit logLines(std::exchange(waitingLines, {}));
}

bool SurgeTestWorker::roomForLines(int batchesAllowed)
{
    if (waitingLines.size() < MaxWaitingLines)
        return true;
    if (batchesOut >= batchesAllowed)
        return false;
    sendLogLines();
    return true;
}

void SurgeTestWorker::startTest(const TestConfig &newConfig)
{
    if (!connected) {
        sendLogLines();
        emit errorOccurred(QStringLiteral("Cannot start test: Not connected to a port"));
        return;
    }
    if (testRunning) {
        logMessage(QStringLiteral("WARNING"), QStringLiteral("Test already running"));
        return;
    }
    config = newConfig;
    // The window keeps sizes within what a packet holds; any other caller is held to it here,
    // since a larger size would run past the packet's data.
    config.minDataSize = qBound(0, config.minDataSize, int(HV_PACKET_MAX_DATA));
    config.maxDataSize = qBound(config.minDataSize, config.maxDataSize, int(HV_PACKET_MAX_DATA));
    testRunning = true;
    resetStatistics();
    stats.startTime = QDateTime::currentMSecsSinceEpoch();
    pendingPackets.clear();
    nextSequence = 0;
    testClock.start();
    heldBackMs = 0;
    holdingSince = -1;
    logMessage(QStringLiteral("INFO"), QStringLiteral("Test started"));

    sendTimer = new QTimer(this);
    sendTimer->setTimerType(Qt::PreciseTimer);
    connect(sendTimer, &QTimer::timeout, this, &SurgeTestWorker::sendNextPacket);
    startSendTimer();

    timeoutTimer = new QTimer(this);
    connect(timeoutTimer, &QTimer::timeout, this, &SurgeTestWorker::checkTimeouts);
    timeoutTimer->start(100);

    pollTimer = new QTimer(this);
    connect(pollTimer, &QTimer::timeout, this, &SurgeTestWorker::pollForPackets);
    pollTimer->start(10);

    statsTimer = new QTimer(this);
    connect(statsTimer, &QTimer::timeout, this, [this] { emit statisticsUpdated(stats); });
    statsTimer->start(100);

    if (config.durationSec > 0) {
        durationTimer = new QTimer(this);
        durationTimer->setSingleShot(true);
        durationTimer->setTimerType(Qt::PreciseTimer);
        connect(durationTimer, &QTimer::timeout, this, [this] {
            logMessage(QStringLiteral("INFO"), QStringLiteral("Test duration reached"));
            stopTest();
        });
        durationTimer->start(config.durationSec * 1000);
    }
}

// Starts (or restarts after a pause) the pacing from now: ticks come at most 10 ms apart and
// each sends the pings that are due, so no rate is rounded to a whole-millisecond interval.
void SurgeTestWorker::startSendTimer()
{
    paceStartNs = testClock.nsecsElapsed();
    paceBase = nextSequence;
    sendTimer->start(qBound(1, 1000 / qMax(1, config.packetsPerSecond), 10));
}

void SurgeTestWorker::sendNextPacket()
{
    // While the worker holds back its reading, a module that waits to send its replies takes no
    // more pings: one sent then would only stall in the port. The pace starts anew after.
    if (!testRunning || !connected || holdingSince >= 0)
        return;
    const qint64 elapsedNs = testClock.nsecsElapsed() - paceStartNs;
    const quint64 due = paceBase + quint64(elapsedNs) * quint64(config.packetsPerSecond) / 1000000000ull;
    for (int burst = 0; nextSequence < due && burst < MaxBurst; ++burst) {
        if (pendingPackets.size() >= MaxPending) {
            logMessage(QStringLiteral("WARNING"), QStringLiteral("Too many pending packets (1000), pausing send"));
            sendTimer->stop();
            return;
        }
        if (!sendPing())
            return;
    }
}

// Sends one ping; false when the port failed and the test has ended.
bool SurgeTestWorker::sendPing()
{
    QRandomGenerator *random = QRandomGenerator::global();
    const quint64 span = quint64(config.maxDataSize + 1 - config.minDataSize);
    const int drawn = config.minDataSize + int((quint64(random->generate()) * span) >> 32);
    const int length = qMax(drawn, 8);

    hvPacket_t packet;
    packet.command = PingCommand;
    packet.data_length = uint8_t(length);
    const quint64 sequence = nextSequence++;
    for (int i = 0; i < 8; ++i)
        packet.data[i] = uint8_t(sequence >> (8 * i));
    for (int i = 8; i < length; ++i)
        packet.data[i] = uint8_t(random->generate() >> 24);

    if (!packets->transmitPacket(&packet)) {
        logMessage(QStringLiteral("ERROR"), QStringLiteral("Failed to send packet %1").arg(sequence), qint64(sequence), length);
        if (portLost())
            connectionLost();
        else
            sendingStalled();
        return false;
    }
    PendingPacket pending;
    pending.sequence = sequence;
    pending.data = QByteArray(reinterpret_cast<const char *>(packet.data), length);
    pending.sentAt = testClock.elapsed();
    pending.heldBackAtSend = heldBackTime(pending.sentAt);
    pendingPackets.insert(sequence, pending);
    ++stats.packetsSent;
    if (!thinnedOut(sequence))
        logMessage(QStringLiteral("INFO"), QStringLiteral("Sent packet %1 (%2 bytes)").arg(sequence).arg(length),
                   qint64(sequence), length);
    return true;
}

// Packets left in the port wait for the next poll, as do all of them while the receiver is
// behind with the log: the worker holds back its reading from that poll to the next that reads.
void SurgeTestWorker::pollForPackets()
{
    if (!connected)
        return;
    if (!roomForLines()) {
        if (holdingSince < 0)
            holdingSince = testClock.elapsed();
        return;
    }
    if (holdingSince >= 0) {
        heldBackMs += testClock.elapsed() - holdingSince;
        holdingSince = -1;
        if (sendTimer && sendTimer->isActive())
            startSendTimer();
    }
    if (!takeReplies())
        connectionLost();
}

qint64 SurgeTestWorker::heldBackTime(qint64 now) const
{
    return heldBackMs + (holdingSince < 0 ? 0 : now - holdingSince);
}

// Handles the packets waiting, up to a poll's worth; false when the port hung up or failed.
bool SurgeTestWorker::takeReplies()
{
    hvPacket_t packet;
    for (int taken = 0; taken < MaxPacketsPerPoll && packets->receivePacket(&packet); ++taken)
        handleReply(packet);
    return !portLost();
}

void SurgeTestWorker::handleReply(const hvPacket_t &packet)
{
    const uint8_t command = packet.command;
    if (command == (ClearDisplayCommand | 0x40) || command == (WriteTextCommand | 0x40))
        return;
    if (command == (PingCommand | 0x40)) {
        if (!testRunning)
            return;
        if (packet.data_length < 8) {
            logMessage(QStringLiteral("WARNING"), QStringLiteral("Received reply with insufficient data"));
            return;
        }
        quint64 sequence = 0;
        for (int i = 0; i < 8; ++i)
            sequence |= quint64(packet.data[i]) << (8 * i);
        const auto it = pendingPackets.find(sequence);
        if (it == pendingPackets.end()) {
            logMessage(QStringLiteral("WARNING"), QStringLiteral("Received reply for unknown sequence ID: %1").arg(sequence),
                       qint64(sequence), packet.data_length);
            return;
        }
        const QByteArray echoed(reinterpret_cast<const char *>(packet.data), packet.data_length);
        if (echoed != it->data) {
            logMessage(QStringLiteral("ERROR"),
                       QStringLiteral("Packet %1: Data mismatch! Expected %2 bytes, got %3")
                           .arg(sequence)
                           .arg(it->data.size())
                           .arg(packet.data_length),
                       qint64(sequence), int(it->data.size()));
            ++stats.packetsLost;
            pendingPackets.erase(it);
            return;
        }
        ++stats.packetsReceived;
        const qint64 latency = testClock.elapsed() - it->sentAt;
        recordLatency(latency);
        updateSuccessRate();
        if (!thinnedOut(sequence))
            logMessage(QStringLiteral("SUCCESS"), QStringLiteral("Packet %1: %2ms").arg(sequence).arg(latency),
                       qint64(sequence), int(it->data.size()), latency);
        pendingPackets.erase(it);
        return;
    }
    if (command >= 0xC0) {
        // The error code sits at a different place in each of the error reply's layouts.
        hvErrorReply parts;
        packetErrorReply(&packet, &parts);
        logMessage(QStringLiteral("ERROR"), QStringLiteral("Device error response: 0x%1, error code: %2")
                                                .arg(hex2(command))
                                                .arg(qMax(parts.errorCode, 0)));
        return;
    }
    if (command >= 0x80) {
        logMessage(QStringLiteral("INFO"), QStringLiteral("Device report: 0x%1").arg(hex2(command)));
        return;
    }
    logMessage(QStringLiteral("WARNING"), QStringLiteral("Received unexpected packet with command: 0x%1").arg(hex2(command)));
}

void SurgeTestWorker::recordLatency(qint64 ms)
{
    stats.minLatency = int(qMin<qint64>(stats.minLatency, ms));
    stats.maxLatency = int(qMax<qint64>(stats.maxLatency, ms));
    stats.totalLatency += quint64(ms);
    stats.avgLatency = int(stats.totalLatency / stats.packetsReceived);
}

void SurgeTestWorker::updateSuccessRate()
{
    if (stats.packetsSent > 0)
        stats.successRate = double(stats.packetsReceived) / double(stats.packetsSent) * 100.0;
}

void SurgeTestWorker::resetStatistics() { stats = TestStats(); }

void SurgeTestWorker::checkTimeouts()
{
    if (!testRunning || !connected)
        return;
    const qint64 now = testClock.elapsed();
    const qint64 heldBack = heldBackTime(now);
    for (auto it = pendingPackets.begin(); it != pendingPackets.end();) {
        // A reply cannot be read while the worker holds back its reading: that time is not waited.
        if (now - it->sentAt - (heldBack - it->heldBackAtSend) <= config.timeoutMs) {
            ++it;
            continue;
        }
        ++stats.packetsLost;
        if (!thinnedOut(it->sequence))
            logMessage(QStringLiteral("TIMEOUT"), QStringLiteral("Packet %1 timeout after %2ms").arg(it->sequence).arg(config.timeoutMs),
                       qint64(it->sequence), int(it->data.size()));
        it = pendingPackets.erase(it);
    }
    updateSuccessRate();
    if (sendTimer && !sendTimer->isActive() && pendingPackets.size() <= ResumePending) {
        logMessage(QStringLiteral("INFO"), QStringLiteral("Resuming packet sending"));
        startSendTimer();
    }
}

void SurgeTestWorker::stopTest()
{
    if (!testRunning)
        return;
    // Deleted later: stopTest may run inside one of these timers' own timeout.
    for (QTimer **timer : {&sendTimer, &timeoutTimer, &pollTimer, &statsTimer, &durationTimer}) {
        if (*timer) {
            (*timer)->stop();
            (*timer)->deleteLater();
        }
        *timer = nullptr;
    }
    logMessage(QStringLiteral("INFO"), QStringLiteral("Waiting for final replies..."));

    // Keeps reading while it waits, so that late replies neither overflow the port's queue nor
    // count as lost; ends early once nothing is outstanding. No batch can be taken meanwhile, so
    // the lines go out without waiting for the receiver, up to the stop's own limit: under a
    // flood that outlasts it, nothing more can be read and the wait ends there.
    bool lost = !connected;
    QElapsedTimer wait;
    wait.start();
    const qint64 limit = 2 * qint64(config.timeoutMs) + 500;
    while (!lost && !pendingPackets.isEmpty() && wait.elapsed() < limit) {
        if (!roomForLines(MaxBatchesOutAtStop))
            break;
        if (!takeReplies()) {
            lost = true;
            break;
        }
        if (!pendingPackets.isEmpty())
            QThread::msleep(FinalPollMs);
    }
    testRunning = false;

    for (const PendingPacket &pending : std::as_const(pendingPackets)) {
        ++stats.packetsLost;
        logMessage(QStringLiteral("TIMEOUT"), QStringLiteral("Packet %1 lost (final timeout)").arg(pending.sequence),
                   qint64(pending.sequence), int(pending.data.size()));
    }
    pendingPackets.clear();
    updateSuccessRate();
    emit statisticsUpdated(stats);
    logMessage(QStringLiteral("INFO"), QStringLiteral("Test stopped. Sent: %1, Received: %2, Lost: %3, Success: %4%")
                                           .arg(stats.packetsSent)
                                           .arg(stats.packetsReceived)
                                           .arg(stats.packetsLost)
                                           .arg(stats.successRate, 0, 'f', 1));
    sendLogLines();
    emit testCompleted();
    if (lost && connected)
        connectionLost();
}

// The device takes no more bytes: every further write would wait out the stall limit too, so
// the test ends here rather than holding the thread ping after ping.
void SurgeTestWorker::sendingStalled()
{
    sendLogLines();
    emit errorOccurred(QStringLiteral("Sending stalled: the port took no bytes for %1 ms; test stopped")
                           .arg(hvSerialComs::WriteStallMs));
    stopTest();
}

bool SurgeTestWorker::portLost() const { return port->lastErrorCode() == hvSerialComs::DeviceLost; }

// The device hung up or failed: ends any test, closes the port and says so.
void SurgeTestWorker::connectionLost()
{
    if (!connected)
        return;
    connected = false;
    sendLogLines();
    emit errorOccurred(QStringLiteral("Connection lost: the port hung up or reported an error"));
    stopTest();
    if (lcdTimer)
        lcdTimer->stop();
    port->closePort();
    sendLogLines();
    emit connectionChanged(false);
}

// A line that cannot be written ends the round, so that a device that stopped taking bytes
// holds the thread for one stall limit per round at most.
void SurgeTestWorker::updateLCDDisplay()
{
    if (!connected)
        return;
    if (!writeModuleLcdText(0, 0, QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yy hh:mm:ss"))))
        return;
    if (!testRunning) {
        writeModuleLcdText(1, 0, QStringLiteral("Ready"));
        return;
    }
    if (!writeModuleLcdText(1, 0, QStringLiteral("Tx:%1 Rx:%2").arg(stats.packetsSent).arg(stats.packetsReceived)))
        return;
    if (stats.packetsSent > 0
        && !writeModuleLcdText(2, 0, QStringLiteral("OK:%1% %2ms").arg(stats.successRate, 0, 'f', 0).arg(stats.avgLatency)))
        return;
    if (stats.packetsLost > 0)
        writeModuleLcdText(3, 0, QStringLiteral("Lost:%1").arg(stats.packetsLost));
}

void SurgeTestWorker::clearModuleLcd()
{
    if (!connected)
        return;
    hvPacket_t packet;
    packet.command = ClearDisplayCommand;
    packet.data_length = 0;
    if (!packets->transmitPacket(&packet) && portLost())
        connectionLost();
}

bool SurgeTestWorker::writeModuleLcdText(int row, int column, const QString &text)
{
    if (!connected)
        return false;
    const QByteArray bytes = text.toLocal8Bit().left(MaxDisplayText);
    hvPacket_t packet;
    packet.command = WriteTextCommand;
    packet.data[0] = uint8_t(column);
    packet.data[1] = uint8_t(row);
    memcpy(packet.data + 2, bytes.constData(), size_t(bytes.size()));
    packet.data_length = uint8_t(bytes.size() + 2);
    if (packets->transmitPacket(&packet))
        return true;
    if (portLost())
        connectionLost();
    return false;
}
