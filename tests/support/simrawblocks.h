/* simrawblocks.h - the raw byte blocks that follow some packets on the line unframed.

   After a packet that a rule claims, the simulated module takes the next bytes as one block
   without looking for packets in them or answering anything inside it: either a fixed count of
   bytes, or a run-length stream read until a number of pixels is decoded. Rules for the two image
   commands are installed from the start: 0x28 sub-command 2 (w x h grey pixels, run-length coded
   when option bit 2 is set) and 0x2A sub-command 3 (the byte count given in the packet). A block
   whose bytes stop coming for the idle timeout ends incomplete and the module parses packets
   again. Thread-safe: tests read and configure it while the module's thread feeds it. */
#ifndef SIMRAWBLOCKS_H
#define SIMRAWBLOCKS_H

#include <QByteArray>
#include <QList>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>

#include "simframe.h"

struct SimRawBlockSpec
{
    qint64 count = -1; // a fixed number of bytes
    qint64 rlePixels = -1; // or a run-length stream until this many pixels are decoded

    static SimRawBlockSpec none() { return {}; }
    static SimRawBlockSpec fixed(qint64 bytes) { return {bytes, -1}; }
    static SimRawBlockSpec runLength(qint64 pixels) { return {-1, pixels}; }
    bool follows() const { return count >= 0 || rlePixels >= 0; }
};

struct SimRawBlock
{
    SimFrame after; // the packet that the block followed
    QByteArray bytes; // every byte taken, exactly as received
    QByteArray pixels; // run-length blocks only: every decoded pixel, also a last run's overshoot
    bool complete = false; // false when the idle timeout ended it early
};

class SimRawBlocks
{
public:
    using Clock = std::chrono::steady_clock;
    // Tells which block, if any, follows a packet of the rule's command.
    using Rule = std::function<SimRawBlockSpec(const SimFrame &frame)>;

    static constexpr int DefaultIdleTimeoutMs = 2000;

    SimRawBlocks();

    // Replaces the rule for one command; an empty rule removes it.
    void setRule(uint8_t command, Rule rule);
    void setIdleTimeout(int ms);

    // Blocks taken so far, oldest first; the last may still be filling (complete false).
    QList<SimRawBlock> blocks() const;
    int completeCount() const;
    void clear();

    // The image commands' rule, installed by the constructor.
    static SimRawBlockSpec imageBlock(const SimFrame &frame);

    // Module side, on the module's thread.
    // Starts the block that follows `frame`, if any; true when bytes must now go to take().
    bool begin(const SimFrame &frame);
    bool active() const;
    // Takes bytes into the open block; returns how many it took (the rest are packets again).
    qsizetype take(const char *bytes, qsizetype length);
    // Ends an open block that has been idle for the timeout; gives the time it is due otherwise.
    bool expire(Clock::time_point now, Clock::time_point *due);

private:
    mutable std::mutex lock;
    std::map<uint8_t, Rule> rules;
    int idleMs = DefaultIdleTimeoutMs;
    QList<SimRawBlock> taken;
    bool open = false;
    SimRawBlockSpec spec;
    int rleStage = 0; // 0 plain byte, 1 after the marker, 2 after the run length
    uint8_t runLength = 0;
    Clock::time_point lastByte;
};

#endif
