/*
 * Collects the unframed byte blocks that follow claimed packets. begin() asks the rule for the
 * packet's command for a spec and opens a block in `taken`. take() then feeds that block bytes
 * until the fixed count is reached or enough pixels are decoded, and expire() ends it once bytes
 * stop for the idle timeout. Every member works under the one mutex, so tests can read and
 * configure blocks while the module's thread feeds bytes.
 */
#include "simrawblocks.h"

namespace {

// Run-length coding of the grey image stream: a marker, a run length, a value; 0x08 stands for a
// single pixel of value 0x04.
constexpr uint8_t RunMarker = 0x04;
constexpr uint8_t EscapedMarker = 0x08;

// Reads four bytes as a little-endian value, last byte first: 10 27 00 00 gives 0x2710, which is
// 10000.
uint32_t u32At(const QByteArray &data, int at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(data[at + i]);
    return v;
}

} // namespace

SimRawBlocks::SimRawBlocks()
{
    rules[0x28] = imageBlock;
    rules[0x2A] = imageBlock;
}

void SimRawBlocks::setRule(uint8_t command, Rule rule)
{
    std::lock_guard<std::mutex> guard(lock);
    if (rule)
        rules[command] = std::move(rule);
    else
        rules.erase(command);
}

void SimRawBlocks::setIdleTimeout(int ms)
{
    std::lock_guard<std::mutex> guard(lock);
    idleMs = ms;
}

QList<SimRawBlock> SimRawBlocks::blocks() const
{
    std::lock_guard<std::mutex> guard(lock);
    return taken;
}

int SimRawBlocks::completeCount() const
{
    std::lock_guard<std::mutex> guard(lock);
    int n = 0;
    for (const SimRawBlock &b : taken)
        n += b.complete;
    return n;
}

void SimRawBlocks::clear()
{
    std::lock_guard<std::mutex> guard(lock);
    // An open block keeps filling, so it stays.
    if (open)
        taken = {taken.last()};
    else
        taken.clear();
}

SimRawBlockSpec SimRawBlocks::imageBlock(const SimFrame &frame)
{
    const QByteArray &d = frame.data;
    // A 6-byte 0x28 request with sub-command 2 asks for width times height pixels, so d[4] 16 and
    // d[5] 8 give 128; they are run-length coded when d[1] has bit 0x04.
    if (frame.command == 0x28 && d.size() == 6 && d[0] == 2) {
        const qint64 pixels = qint64(uint8_t(d[4])) * uint8_t(d[5]);
        return (uint8_t(d[1]) & 0x04) ? SimRawBlockSpec::runLength(pixels) : SimRawBlockSpec::fixed(pixels);
    }
    // The 18-byte form of 0x2A sub-command 3 carries its byte count at offset 14, and the 6-byte
    // form carries it at offset 2.
    if (frame.command == 0x2A && d.size() == 18 && d[0] == 3)
        return SimRawBlockSpec::fixed(u32At(d, 14));
    if (frame.command == 0x2A && d.size() == 6 && d[0] == 3)
        return SimRawBlockSpec::fixed(u32At(d, 2));
    return SimRawBlockSpec::none();
}

bool SimRawBlocks::begin(const SimFrame &frame)
{
    Rule rule;
    {
        std::lock_guard<std::mutex> guard(lock);
        const auto it = rules.find(frame.command);
        if (it == rules.end())
            return false;
        rule = it->second;
    }
    // The rule runs outside the lock, so a rule that calls setRule() does not block on the mutex.
    const SimRawBlockSpec wanted = rule(frame);
    if (!wanted.follows())
        return false;
    std::lock_guard<std::mutex> guard(lock);
    SimRawBlock block;
    block.after = frame;
    // A zero count or zero pixels makes an empty block that is complete at once, so begin()
    // returns false and parsing goes on.
    block.complete = wanted.count == 0 || wanted.rlePixels == 0;
    taken.append(block);
    open = !block.complete;
    spec = wanted;
    rleStage = 0;
    lastByte = Clock::now();
    return open;
}

bool SimRawBlocks::active() const
{
    std::lock_guard<std::mutex> guard(lock);
    return open;
}

qsizetype SimRawBlocks::take(const char *bytes, qsizetype length)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!open || length <= 0)
        return 0;
    lastByte = Clock::now();
    SimRawBlock &block = taken.last();
    if (spec.count >= 0) {
        // Takes only what the block still lacks: with count 10, 6 held and 8 offered, it takes 4,
        // and the other 4 go back to packet parsing.
        const qsizetype n = qsizetype(std::min<qint64>(length, spec.count - block.bytes.size()));
        block.bytes.append(bytes, n);
        block.complete = block.bytes.size() == spec.count;
        open = !block.complete;
        return n;
    }
    qsizetype used = 0;
    // Decoding stops once enough pixels are decoded, yet a run can pass the target: with 5 wanted
    // and 3 held, a run of 4 leaves 7.
    while (used < length && block.pixels.size() < spec.rlePixels) {
        const uint8_t b = uint8_t(bytes[used++]);
        if (rleStage == 1) {
            runLength = b;
            rleStage = 2;
        } else if (rleStage == 2) {
            block.pixels.append(int(runLength), char(b));
            rleStage = 0;
        } else if (b == RunMarker) {
            rleStage = 1;
        } else {
            block.pixels.append(char(b == EscapedMarker ? RunMarker : b));
        }
    }
    block.bytes.append(bytes, used);
    block.complete = block.pixels.size() >= spec.rlePixels;
    open = !block.complete;
    return used;
}

bool SimRawBlocks::expire(Clock::time_point now, Clock::time_point *due)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!open)
        return false;
    const Clock::time_point end = lastByte + std::chrono::milliseconds(idleMs);
    if (now < end) {
        *due = end;
        return false;
    }
    open = false;
    return true;
}
