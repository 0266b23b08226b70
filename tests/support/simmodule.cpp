/*
 * Runs the simulated module on a pseudo-terminal pair. The constructor opens the pair and starts a
 * worker thread in run(). Each pass of that loop writes the outbox entries that are due and the
 * due report frames, expires raw blocks, and then polls the master and a wake pipe. handleInput()
 * records the incoming bytes and either passes them to the raw handler or cuts them into frames.
 * answer() then builds the replies, applies the injected faults and queues the replies in the
 * time-ordered outbox. Test threads share the settings with the worker under `lock`, writes are
 * serialized by writeLock, the outbox is guarded by outboxLock, and wake() makes the worker
 * recompute its timeout.
 */
#include "simmodule.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Bitwise on purpose: the product uses a table, so a fault in one is not mirrored here.
uint16_t crcX25(const uint8_t *bytes, int length)
{
    // For empty input this returns the same value as the loop would: ~0xFFFF is 0.
    if (length == 0)
        return 0;
    // Reflected CRC-16/X-25: initial value 0xFFFF, polynomial 0x8408 processed low bit first, and
    // the result complemented.
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0x8408) : uint16_t(crc >> 1);
    }
    return uint16_t(~crc);
}

// Takes the next whole frame from bytes at pos by the module's rule: a length byte up to 124 and
// a matching CRC; bytes that start no frame are skipped one at a time. False when none is
// complete; pos then stands where the search stopped.
bool nextFrame(const QByteArray &bytes, qsizetype &pos, SimFrame &frame)
{
    // Four bytes is the smallest frame: command, length, and two CRC bytes with no data.
    while (bytes.size() - pos >= 4) {
        const uint8_t n = uint8_t(bytes[pos + 1]);
        // A length over 124 cannot start a frame, so the search moves on by one byte to
        // resynchronize.
        if (n > 124) {
            ++pos;
            continue;
        }
        // The frame is declared but not yet complete, for example n = 10 with fewer than 14 bytes
        // left. pos stays on its first byte so that the next call retries once more bytes arrive.
        if (bytes.size() - pos < n + 4)
            return false;
        const QByteArray body = bytes.mid(pos, n + 2);
        // The CRC is stored low byte first, the same order frame() writes, and it covers the
        // command and length bytes.
        const uint16_t want = uint16_t(uint8_t(bytes[pos + n + 2]) | (uint8_t(bytes[pos + n + 3]) << 8));
        // On a mismatch only one byte is skipped, so a length byte that appears by chance inside
        // noise cannot swallow a real frame that follows it.
        if (SimModule::crc(body) != want) {
            ++pos;
            continue;
        }
        frame.command = uint8_t(body[0]);
        frame.data = body.mid(2);
        pos += n + 4;
        return true;
    }
    return false;
}

} // namespace

SimModule::SimModule(const QString &versionText)
    : version(versionText)
    , reporter([this] { wake(); })
{
    // On failure both descriptors stay -1, isValid() is false and no worker thread starts.
    if (openpty(&masterFd, &slaveFd, nullptr, nullptr, nullptr) != 0) {
        masterFd = slaveFd = -1;
        return;
    }
    // The slave stays open here too, so that the host can close and reopen the device
    // without the master seeing a hang-up.
    termios tio;
    // Raw mode keeps the terminal layer from translating, echoing or buffering binary frame bytes.
    tcgetattr(slaveFd, &tio);
    cfmakeraw(&tio);
    tcsetattr(slaveFd, TCSANOW, &tio);
    slavePath = QString::fromLocal8Bit(ttyname(slaveFd));
    // A non-blocking master means reads in run() and writes in writeAll() never stall the worker.
    // writeAll() waits with poll instead.
    fcntl(masterFd, F_SETFL, fcntl(masterFd, F_GETFL) | O_NONBLOCK);
    // If the wake pipe cannot be made, the pair is closed as well, so the module reports itself
    // invalid and no thread runs.
    if (pipe(wakeFd) != 0) {
        close(masterFd);
        close(slaveFd);
        masterFd = slaveFd = -1;
        wakeFd[0] = wakeFd[1] = -1;
        return;
    }
    // With a non-blocking pipe, wake() cannot block on a full pipe, and the drain loop in run()
    // ends when the pipe is empty.
    for (int fd : wakeFd)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    // The thread starts last, after every descriptor it polls is ready.
    worker = std::thread([this] { run(); });
}

SimModule::~SimModule()
{
    // stopping is set before the wake so the woken worker leaves its loop. The join comes before
    // the close so the worker never polls a closed descriptor.
    stopping = true;
    wake();
    if (worker.joinable())
        worker.join();
    for (int fd : {masterFd, slaveFd, wakeFd[0], wakeFd[1]})
        if (fd >= 0)
            close(fd);
}

uint16_t SimModule::crc(const QByteArray &bytes)
{
    return crcX25(reinterpret_cast<const uint8_t *>(bytes.constData()), int(bytes.size()));
}

QByteArray SimModule::frame(uint8_t command, const QByteArray &data)
{
    QByteArray bytes;
    bytes.append(char(command));
    // The layout is {command, length, data..., CRC low, CRC high}. The length byte is the data
    // size cut to 8 bits.
    bytes.append(char(uint8_t(data.size())));
    bytes.append(data);
    const uint16_t c = crc(bytes);
    bytes.append(char(c & 0xFF));
    bytes.append(char(c >> 8));
    return bytes;
}

QByteArray SimModule::errorFrame(uint8_t command, int sub, uint8_t code)
{
    QByteArray data;
    if (sub >= 0)
        data.append(char(sub));
    data.append(char(SimInterfaceSerial));
    data.append(char(code));
    // The command keeps its low six bits and gets its top two bits set, so 0x25 becomes 0xE5.
    return frame(uint8_t((command & 0x3F) | 0xC0), data);
}

void SimModule::setHandler(uint8_t command, Handler handler)
{
    std::lock_guard<std::mutex> guard(lock);
    handlers[command] = std::move(handler);
}

void SimModule::setRawHandler(RawHandler handler)
{
    std::lock_guard<std::mutex> guard(lock);
    rawHandler = std::move(handler);
}

void SimModule::setNoiseBeforeReply(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> guard(lock);
    noise = bytes;
}

void SimModule::setSplitReplies(bool on, int pauseMs)
{
    std::lock_guard<std::mutex> guard(lock);
    split = on;
    splitPauseMs = pauseMs;
}

void SimModule::setCorruptCrc(bool on)
{
    std::lock_guard<std::mutex> guard(lock);
    corruptCrc = on;
}

void SimModule::setSilent(bool on)
{
    std::lock_guard<std::mutex> guard(lock);
    silent = on;
}

void SimModule::setReplyDelay(int ms)
{
    std::lock_guard<std::mutex> guard(lock);
    delayMs = ms;
}

void SimModule::setVersionText(const QString &text)
{
    std::lock_guard<std::mutex> guard(lock);
    version = text;
}

QString SimModule::versionText() const
{
    std::lock_guard<std::mutex> guard(lock);
    return version;
}

void SimModule::setFaultShares(double drop, double corrupt, double delay, double error, int delayMs,
                               unsigned seed)
{
    std::lock_guard<std::mutex> guard(lock);
    dropShare = drop;
    corruptShare = corrupt;
    delayShare = delay;
    errorShare = error;
    shareDelayMs = delayMs;
    // Reseeding restarts the random sequence, so the same settings and traffic give the same
    // faults on every run.
    random.seed(seed);
}

void SimModule::sendRaw(const QByteArray &bytes) { writeAll(bytes); }

void SimModule::wake()
{
    if (wakeFd[1] >= 0) {
        const char byte = 1;
        (void)!write(wakeFd[1], &byte, 1);
    }
}

void SimModule::vanish()
{
    stopping = true;
    wake();
    if (worker.joinable())
        worker.join();
    // The ends are closed under writeLock, so a concurrent writeAll() sees either an open
    // descriptor or -1. Once the slave is no longer held open here, the host sees a hang-up. The
    // wake pipe stays open until the destructor, which skips the -1 descriptors.
    std::lock_guard<std::mutex> guard(writeLock);
    close(masterFd);
    close(slaveFd);
    masterFd = slaveFd = -1;
}

QList<SimFrame> SimModule::receivedFrames() const
{
    std::lock_guard<std::mutex> guard(lock);
    return frames;
}

QByteArray SimModule::receivedBytes() const
{
    std::lock_guard<std::mutex> guard(lock);
    return received;
}

int SimModule::frameCount(uint8_t command) const
{
    std::lock_guard<std::mutex> guard(lock);
    int n = 0;
    for (const SimFrame &f : frames)
        n += f.command == command;
    return n;
}

void SimModule::clearReceived()
{
    std::lock_guard<std::mutex> guard(lock);
    frames.clear();
    received.clear();
}

void SimModule::writeAll(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> guard(writeLock);
    int done = 0;
    // A partial write goes on from `done`. The loop gives up once the master is closed or the
    // module is stopping.
    while (masterFd >= 0 && !stopping && done < bytes.size()) {
        const ssize_t n = write(masterFd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += int(n);
            continue;
        }
        // Any other error drops the rest of the bytes. On EAGAIN, EINTR or a zero-byte write, the
        // loop waits up to 100 ms for room and tries again.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        pollfd p = {masterFd, POLLOUT, 0};
        poll(&p, 1, 100);
    }
}

void SimModule::run()
{
    char buffer[4096];
    while (!stopping) {
        const auto now = Clock::now();
        // The poll timeout is at most 100 ms, so stopping is checked at least that often even
        // without a wake.
        auto next = now + std::chrono::milliseconds(100);
        {
            std::lock_guard<std::mutex> guard(outboxLock);
            // The multimap is ordered by send time, and entries with the same time keep their
            // insertion order. A split reply's two halves and successive replies therefore go out
            // in order.
            while (!outbox.empty() && outbox.begin()->first <= now) {
                writeAll(outbox.begin()->second);
                outbox.erase(outbox.begin());
            }
            if (!outbox.empty())
                next = std::min(next, outbox.begin()->first);
        }
        // Report frames are written on this same thread, so they never interleave with the bytes
        // of a reply.
        for (const QByteArray &bytes : reporter.takeDue(now, &next))
            writeAll(bytes);
        blocks.expire(now, &next);

        // Rounding up keeps the worker from waking just before a deadline and spinning. A deadline
        // already past is clamped to a zero timeout.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
        pollfd fds[2] = {{masterFd, POLLIN, 0}, {wakeFd[0], POLLIN, 0}};
        if (poll(fds, 2, int(std::max<long long>(0, wait))) <= 0)
            continue;
        // A wake only restarts the loop, so new outbox entries and stopping are seen first.
        // Pending master input stays readable and is taken on the next pass.
        if (fds[1].revents) {
            char drain[64];
            while (read(wakeFd[0], drain, sizeof drain) > 0) {
            }
            continue;
        }
        if (fds[0].revents & POLLIN) {
            const ssize_t n = read(masterFd, buffer, sizeof buffer);
            if (n > 0)
                handleInput(buffer, int(n));
        }
    }
}

void SimModule::handleInput(const char *bytes, int length)
{
    // All frames found in one read share this time stamp.
    const auto now = std::chrono::steady_clock::now();
    QList<SimFrame> found;
    RawHandler raw;
    {
        std::lock_guard<std::mutex> guard(lock);
        received.append(bytes, length);
        // The handler is copied under the lock and called without it, so it may call the module's
        // setters without deadlocking.
        raw = rawHandler;
    }
    if (raw) {
        raw(QByteArray(bytes, length));
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        // pending carries an incomplete frame from one read to the next.
        pending.append(bytes, length);
        qsizetype start = 0;
        for (;;) {
            // While a raw block is active, its bytes go to blocks before any framing. If it is
            // still active afterwards, the rest of pending belongs to it, so the search stops and
            // waits for more.
            if (blocks.active()) {
                start += blocks.take(pending.constData() + start, pending.size() - start);
                if (blocks.active())
                    break;
            }
            SimFrame f;
            if (!nextFrame(pending, start, f))
                break;
            f.receivedAt = now;
            frames.append(f);
            found.append(f);
            // Each frame may open a raw block, which claims the bytes that follow it before
            // framing resumes.
            blocks.begin(f);
        }
        // Consumed bytes are dropped and the unparsed tail is kept for the next read.
        pending.remove(0, start);
        // The cap stops bytes that never form a frame from growing without bound. The 128 bytes
        // kept hold the largest frame: 124 data bytes plus 4.
        if (pending.size() > 4096)
            pending.remove(0, pending.size() - 128);
    }
    // Replies are built outside the lock because handlers may call the module's setters.
    for (const SimFrame &f : found)
        answer(f);
}

void SimModule::answer(const SimFrame &request)
{
    QList<QByteArray> out;
    Handler handler;
    bool mangleCrc, splitIt;
    int pause, delay;
    QByteArray noiseBytes;
    QString versionText;
    bool drop = false, corrupt = false, late = false, error = false;
    int lateMs;
    {
        std::lock_guard<std::mutex> guard(lock);
        // A silent module still records the request but sends nothing and draws no random roll, so
        // the fault sequence does not advance.
        if (silent)
            return;
        handler = handlers[request.command];
        mangleCrc = corruptCrc;
        splitIt = split;
        pause = splitPauseMs;
        delay = delayMs;
        noiseBytes = noise;
        versionText = version;
        lateMs = shareDelayMs;
        std::uniform_real_distribution<double> share(0.0, 1.0);
        // One roll per answered request picks at most one fault against cumulative shares. With
        // drop 0.1 and corrupt 0.2, a roll of 0.25 corrupts the reply.
        const double roll = share(random);
        if (roll < dropShare)
            drop = true;
        else if (roll < dropShare + corruptShare)
            corrupt = true;
        else if (roll < dropShare + corruptShare + delayShare)
            late = true;
        else if (roll < dropShare + corruptShare + delayShare + errorShare)
            error = true;
    }

    // A registered handler wins, then the board and file store commands and ping, which echoes its
    // data. Other commands below 0x40 get an empty reply, and commands at or above 0x40 without a
    // handler get none.
    if (handler) {
        handler(request, out);
    } else if (request.command == 0x25) {
        boards.handle(request, out);
    } else if (request.command == 0x27) {
        store.handle(request, out);
    } else if (request.command == 0x00) {
        out.append(frame(0x40, request.data));
    } else if (request.command == 0x01) {
        out.append(frame(0x41, versionText.toLatin1()));
    } else if (request.command < 0x40) {
        out.append(frame(uint8_t(request.command | 0x40), QByteArray()));
    }
    // With nothing to send, no fault counter moves even if the roll chose one.
    if (out.isEmpty())
        return;

    if (drop) {
        ++dropped;
        return;
    }
    if (error) {
        ++errored;
        // The error fault replaces every frame the handler produced with a single error frame for
        // the request's command.
        out = {frame(uint8_t(request.command | 0xC0), QByteArray("\x00\x01", 2))};
    }
    if (corrupt || mangleCrc) {
        if (corrupt)
            ++corrupted;
        for (QByteArray &bytes : out)
            bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 0x5A);
    }
    if (late) {
        ++delayed;
        // The random delay is added on top of the fixed reply delay.
        delay += lateMs;
    }

    // Noise and all reply frames are joined so they leave in one outbox entry, or in two when
    // split.
    QByteArray all = noiseBytes;
    for (const QByteArray &bytes : out)
        all.append(bytes);
    const auto when = Clock::now() + std::chrono::milliseconds(delay);
    std::lock_guard<std::mutex> guard(outboxLock);
    // For example, 10 bytes go out as 5 at `when` and 5 at `when` plus the pause. This runs on the
    // worker thread, whose next pass picks up the new entry's time.
    if (splitIt && all.size() > 1) {
        const int half = int(all.size() / 2);
        outbox.emplace(when, all.left(half));
        outbox.emplace(when + std::chrono::milliseconds(pause), all.mid(half));
    } else {
        outbox.emplace(when, all);
    }
}
