/* simmodule.h - a simulated display module on a pseudo-terminal pair, for tests.

   The program under test opens devicePath() with its real serial code. The module runs on its
   own thread, finds the host's frames by length and CRC (its own framing code, written apart
   from the product's), records them, and answers through handlers registered per command.
   Faults can be injected: noise before a reply, replies split over two writes, corrupt CRCs,
   silence, late replies, a share of replies dropped, corrupted, delayed or turned into error
   replies, and vanishing (closing its side of the pair). */
#ifndef SIMMODULE_H
#define SIMMODULE_H

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "simboard.h"
#include "simframe.h"
#include "simfilestore.h"
#include "simrawblocks.h"
#include "simreports.h"

class SimModule
{
public:
    // Answers a request: append whole reply frames (see frame()) or raw bytes to out.
    using Handler = std::function<void(const SimFrame &request, QList<QByteArray> &out)>;

    explicit SimModule(const QString &versionText = QStringLiteral("HVX761:h1.5,f2.1"));
    ~SimModule();

    bool isValid() const { return masterFd >= 0; }
    QString devicePath() const { return slavePath; }

    static uint16_t crc(const QByteArray &bytes);
    static QByteArray frame(uint8_t command, const QByteArray &data);
    // The error reply to `command` (code + 0xC0): {sub, interface, code}, or {interface, code}
    // when sub is negative.
    static QByteArray errorFrame(uint8_t command, int sub, uint8_t code);

    // Commands without a handler get an empty reply (code + 0x40); ping and version have their
    // own, 0x25 goes to board(), 0x27 to fileStore(). A handler set here takes precedence.
    void setHandler(uint8_t command, Handler handler);
    // Takes all incoming bytes in place of the frame parser, on the module's thread, for a peer
    // that speaks no packets (a bootloader); it answers through sendRaw().
    using RawHandler = std::function<void(const QByteArray &bytes)>;
    void setRawHandler(RawHandler handler);

    void setNoiseBeforeReply(const QByteArray &noise);
    void setSplitReplies(bool on, int pauseMs = 30);
    void setCorruptCrc(bool on);
    void setSilent(bool on);
    void setReplyDelay(int ms);
    // The text of the version reply; may change while the host is connected.
    void setVersionText(const QString &text);
    QString versionText() const;
    // Each reply is, with the given probability, dropped, corrupted, delayed or replaced by an
    // error reply; the random sequence is fixed by the seed so that runs repeat.
    void setFaultShares(double drop, double corrupt, double delay, double error, int delayMs = 200,
                        unsigned seed = 1);

    void sendRaw(const QByteArray &bytes);
    void vanish();

    SimRawBlocks &rawBlocks() { return blocks; }
    SimBoard &board() { return boards; }
    SimFileStore &fileStore() { return store; }
    SimReports &reports() { return reporter; }

    QList<SimFrame> receivedFrames() const;
    QByteArray receivedBytes() const;
    int frameCount(uint8_t command) const;
    void clearReceived();

    // Counts of replies affected by the fault shares, for exact loss accounting in tests.
    int droppedReplies() const { return dropped; }
    int corruptedReplies() const { return corrupted; }
    int erroredReplies() const { return errored; }
    int delayedReplies() const { return delayed; }

private:
    void run();
    void wake();
    void handleInput(const char *bytes, int length);
    void answer(const SimFrame &request);
    void writeAll(const QByteArray &bytes);

    int masterFd = -1;
    int slaveFd = -1;
    int wakeFd[2] = {-1, -1};
    QString slavePath;
    std::thread worker;
    std::atomic<bool> stopping{false};

    mutable std::mutex lock;
    std::mutex writeLock;
    QByteArray pending;
    QByteArray received;
    QList<SimFrame> frames;
    QString version;
    std::function<void(const SimFrame &, QList<QByteArray> &)> handlers[256];
    RawHandler rawHandler;
    QByteArray noise;
    bool split = false;
    int splitPauseMs = 30;
    bool corruptCrc = false;
    bool silent = false;
    int delayMs = 0;
    double dropShare = 0, corruptShare = 0, delayShare = 0, errorShare = 0;
    int shareDelayMs = 200;
    std::mt19937 random;
    std::atomic<int> dropped{0}, corrupted{0}, errored{0}, delayed{0};
    std::mutex outboxLock;
    std::multimap<std::chrono::steady_clock::time_point, QByteArray> outbox;

    SimRawBlocks blocks;
    SimBoard boards;
    SimFileStore store;
    SimReports reporter;
};

#endif
