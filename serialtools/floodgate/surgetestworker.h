/* surgetestworker.h - floodgate's stress-test engine.

   Floods a module with paced ping packets carrying a sequence number and random data, matches
   the echoed replies, counts sent, received and lost packets and measures latencies. Lives on a
   thread of its own; reached only through queued slot invocations, answers only by signals.
   Replies are trusted only as far as their CRC and a byte-for-byte match with what was sent.

   Log lines go out in batches: a line made while no batch is out goes at once, the lines made
   meanwhile wait for the receiver to say it has taken the batch (logLinesTaken), and go
   together then. While the waiting lines are many and the batches out are at their limit, no
   packet is read, so a module that floods the line with reports can neither hold the thread
   nor fill the memory: every line still goes out, in order. Replies wait unread meanwhile, so
   the time the worker holds back its reading counts toward no ping's time-out (the pending
   pings stay capped all the same), and no ping is sent then: a module that cannot send its
   replies may take no more, and a write into it would stall. The wait for the last replies of
   a stopped test cannot hear the receiver (its answers queue behind the wait, and a closing
   window waits for this thread), so there the batches go out unanswered up to a higher limit,
   which bounds that wait's lines in turn; the wait ends early when it reaches it. */
#ifndef SURGETESTWORKER_H
#define SURGETESTWORKER_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>

#include "hvpacket.h"
#include "serialportenumerator.h"

class QTimer;
class hvSerialComs;
class hvPacketComs;

struct TestConfig
{
    int packetsPerSecond = 10;
    int minDataSize = 1;
    int maxDataSize = 124;
    int timeoutMs = 500;
    int durationSec = 0;
};

struct TestStats
{
    quint64 packetsSent = 0;
    quint64 packetsReceived = 0;
    quint64 packetsLost = 0;
    double successRate = 0;
    int avgLatency = 0;
    int minLatency = 999999;
    int maxLatency = 0;
    qint64 startTime = 0; // ms since the epoch
    quint64 totalLatency = 0;
};

struct PendingPacket
{
    quint64 sequence = 0;
    QByteArray data;
    qint64 sentAt = 0; // ms on the test's monotonic clock, so a clock change cannot skew latencies
    qint64 heldBackAtSend = 0; // the worker's held-back time (heldBackTime) when it was sent, ms
};

// One log line, stamped when it was made. A sequence, size or latency below 0 is not known.
struct LogLine
{
    qint64 time = 0; // ms since the epoch
    QString type;
    QString msg;
    qint64 sequence = -1;
    int dataSize = -1;
    qint64 latencyMs = -1;
};

Q_DECLARE_METATYPE(TestConfig)
Q_DECLARE_METATYPE(TestStats)
Q_DECLARE_METATYPE(LogLine)

class SurgeTestWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxPending = 1000;
    static constexpr int ResumePending = 499;
    // Most packets handled in one poll, so that a flood of them never holds the thread.
    static constexpr int MaxPacketsPerPoll = 4000;
    // Lines that may wait for the receiver before a further batch goes out or reading pauses.
    static constexpr int MaxWaitingLines = 10000;
    // Batches handed out and not yet taken, beyond which reading pauses.
    static constexpr int MaxBatchesOut = 2;
    // The same limit in the wait for a stopped test's last replies, beyond which it reads no more.
    static constexpr int MaxBatchesOutAtStop = 8;

    explicit SurgeTestWorker(QObject *parent = nullptr);
    ~SurgeTestWorker() override;

public slots:
    void refreshPorts();
    void connectToPort(const QString &port, int baudRate);
    void disconnectPort();
    void startTest(const TestConfig &config);
    void stopTest();
    void cleanup();
    // The receiver has handled a batch of logLines.
    void logLinesTaken();

signals:
    void statisticsUpdated(const TestStats &stats);
    // Lines in the order they were made; the receiver answers each batch with logLinesTaken.
    void logLines(const QList<LogLine> &lines);
    void errorOccurred(const QString &error);
    void testCompleted();
    void connectionChanged(bool connected);
    void portsEnumerated(const QList<portInfo> &ports);

private slots:
    void sendNextPacket();
    void checkTimeouts();
    void pollForPackets();
    void updateLCDDisplay();

private:
    // Packet events also carry their sequence number, data size and latency.
    void logMessage(const QString &type, const QString &msg, qint64 sequence = -1, int dataSize = -1,
                    qint64 latencyMs = -1);
    // Hands out the waiting lines, whatever is out: before a signal that must follow them.
    void sendLogLines();
    // False while reading more packets would leave too many lines waiting, with batchesAllowed
    // out already.
    bool roomForLines(int batchesAllowed = MaxBatchesOut);
    void recordLatency(qint64 ms);
    void resetStatistics();
    void clearModuleLcd();
    // False when the line could not be written.
    bool writeModuleLcdText(int row, int column, const QString &text);

    bool sendPing();
    bool takeReplies();
    void handleReply(const hvPacket_t &packet);
    void startSendTimer();
    void updateSuccessRate();
    void connectionLost();
    void sendingStalled();
    bool portLost() const;
    // The time of the test, up to now, in which the worker held back its reading, ms.
    qint64 heldBackTime(qint64 now) const;

    hvSerialComs *port;
    hvPacketComs *packets;
    SerialPortEnumerator enumerator;
    bool testRunning = false;
    bool connected = false;
    TestConfig config;
    TestStats stats;
    QMap<quint64, PendingPacket> pendingPackets;
    quint64 nextSequence = 0;
    QTimer *sendTimer = nullptr;
    QTimer *timeoutTimer = nullptr;
    QTimer *pollTimer = nullptr;
    QTimer *statsTimer = nullptr;
    QTimer *durationTimer = nullptr;
    QTimer *lcdTimer = nullptr;

    QElapsedTimer testClock;
    // Pings are due by the time elapsed since paceStartNs, counted from paceBase, so that the achieved
    // rate matches the configured one whatever the timer's granularity.
    qint64 paceStartNs = 0;
    quint64 paceBase = 0;
    // Held-back time of the holds that ended, and when the one going on began (-1: none).
    qint64 heldBackMs = 0;
    qint64 holdingSince = -1;

    QList<LogLine> waitingLines;
    int batchesOut = 0;
};

#endif
