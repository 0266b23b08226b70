/*
 * Simulates the bootloader side of an update over the simulated module. Bytes from the host arrive
 * through the module's raw handler in handleInput, on the module's thread, which collects them in
 * pending and steps a state machine from the start word through the image header to packet headers
 * and data, until it completes or goes silent. Answers are sent from within that same call,
 * keywords prefixed by the configured noise, and paced when a line rate is set. The setters and
 * getters take the same mutex as handleInput, so a test may configure the simulator and read what
 * it received while the module's thread works.
 */
#include "simbootloader.h"

namespace {

const int BlockSize = 256;
const int ImageHeaderSize = 552;
const int PacketHeaderSize = 60;

// Little-endian, as getU32 reads it; the four bytes must already exist.
void putU32(QByteArray *bytes, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[offset + i] = char((value >> (8 * i)) & 0xFF);
}

quint32 getU32(const QByteArray &bytes, int offset)
{
    quint32 value = 0;
    // Builds from the highest byte down, so bytes[offset] ends up as the lowest eight bits.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | quint8(bytes[offset + i]);
    return value;
}

// A 256-byte block with the marker at both ends, offsets 0 and 252, and its kind at 4; the rest is
// zero.
QByteArray block(quint32 marker, quint32 kind)
{
    QByteArray b(BlockSize, '\0');
    putU32(&b, 0, marker);
    putU32(&b, 4, kind);
    putU32(&b, 252, marker);
    return b;
}

} // namespace

SimBootloader::SimBootloader(const QByteArray &startWord, double lineBytesPerSecond)
    : startWord(startWord)
    , lineRate(lineBytesPerSecond)
{
    setIdentity(Identity());
    // Installed after the blocks are set; from here each batch of bytes the host writes reaches
    // handleInput.
    module.setRawHandler([this](const QByteArray &bytes) { handleInput(bytes); });
}

SimBootloader::~SimBootloader()
{
    // A std::thread still joinable when destroyed ends the program, so a vanish started by the
    // VanishBeforeData fault is joined here.
    if (vanisher.joinable())
        vanisher.join();
}

QByteArray SimBootloader::bootloaderBlock(const QByteArray &version)
{
    QByteArray b = block(0xDEADBEEFu, 2);
    // Up to 244 bytes from offset 8, so the text ends at 252 and never covers the closing marker.
    b.replace(8, int(qMin<qsizetype>(version.size(), 244)), version.left(244));
    return b;
}

QByteArray SimBootloader::hardwareBlock(const QByteArray &manufacturer, const QByteArray &model,
                                        const QByteArray &hardwareVersion)
{
    QByteArray b = block(0xBEEFDEADu, 0x102);
    // Three fields end to end, 8 to 88, 88 to 136 and 136 to 252, again stopping at the closing
    // marker.
    b.replace(8, int(qMin<qsizetype>(manufacturer.size(), 80)), manufacturer.left(80));
    b.replace(88, int(qMin<qsizetype>(model.size(), 48)), model.left(48));
    b.replace(136, int(qMin<qsizetype>(hardwareVersion.size(), 116)), hardwareVersion.left(116));
    return b;
}

QByteArray SimBootloader::firmwareBlock(const QByteArray &version)
{
    // Unlike the other two, this block carries no markers; only the version is written.
    QByteArray b(BlockSize, '\0');
    b.replace(8, int(qMin<qsizetype>(version.size(), 248)), version.left(248));
    return b;
}

void SimBootloader::setIdentity(const Identity &identity)
{
    setBlocks(bootloaderBlock(identity.bootloaderVersion),
              hardwareBlock(identity.manufacturer, identity.model, identity.hardwareVersion),
              firmwareBlock(identity.firmwareVersion));
}

void SimBootloader::setBlocks(const QByteArray &bootloader, const QByteArray &hardware, const QByteArray &firmware)
{
    // handleInput reads blocks under the same lock, so a change lands between two batches, never
    // inside one.
    std::lock_guard<std::mutex> guard(lock);
    blocks[0] = bootloader;
    blocks[1] = hardware;
    blocks[2] = firmware;
}

void SimBootloader::setAnswerOnAttempt(int n)
{
    std::lock_guard<std::mutex> guard(lock);
    answerOn = n;
}

void SimBootloader::setRequests(const QList<int> &numbers)
{
    std::lock_guard<std::mutex> guard(lock);
    requests = numbers;
    requestsSet = true;
}

void SimBootloader::setHeaderRetry(int at)
{
    std::lock_guard<std::mutex> guard(lock);
    retryAt = at;
}

void SimBootloader::setFault(Fault f, int at)
{
    std::lock_guard<std::mutex> guard(lock);
    fault = f;
    faultAt = at;
}

void SimBootloader::setNoise(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> guard(lock);
    noise = bytes;
}

void SimBootloader::setAnswerDelay(std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> guard(lock);
    answerDelay = delay;
}

int SimBootloader::startWords() const
{
    std::lock_guard<std::mutex> guard(lock);
    return attempts;
}

int SimBootloader::lateStartWords() const
{
    std::lock_guard<std::mutex> guard(lock);
    return lateWakes;
}

QByteArray SimBootloader::receivedHeader() const
{
    std::lock_guard<std::mutex> guard(lock);
    return header;
}

QList<SimServedPacket> SimBootloader::servedPackets() const
{
    std::lock_guard<std::mutex> guard(lock);
    return served;
}

bool SimBootloader::completed() const
{
    std::lock_guard<std::mutex> guard(lock);
    return complete;
}

double SimBootloader::shortestHeaderPauseMs() const
{
    std::lock_guard<std::mutex> guard(lock);
    return shortestPauseMs;
}

// Runs on the simulated module's thread.
void SimBootloader::handleInput(const QByteArray &bytes)
{
    // Taken before any pacing sleep; the packet header pause below is measured from this moment.
    const auto arrived = std::chrono::steady_clock::now();
    // The line hands the bytes over one after another; they are all here once it has carried
    // the last, and until then nothing more is read from the terminal, so the host's writes wait.
    if (lineRate > 0) {
        // Each batch ends lineTime after the later of its arrival and the end of the previous
        // batch; at 1000 bytes a second, 100 bytes arriving on a free line wait 100 ms.
        inLineFree = std::max(inLineFree, arrived) + lineTime(bytes.size());
        std::this_thread::sleep_until(inLineFree);
    }
    // The lock is taken after the sleep, so getters and setters are not held up by the pacing.
    std::lock_guard<std::mutex> guard(lock);
    pending.append(bytes);
    // A break inside the switch only leaves the switch; the loop then runs the new state on what
    // is left of pending, so one batch can carry several steps, and each state returns once it
    // needs more bytes.
    for (;;) {
        switch (state) {
        case WaitStart: {
            const qsizetype at = pending.indexOf(startWord);
            if (at < 0) {
                // Keeps the last startWord.size() - 1 bytes, so a start word split across two
                // batches is still found; with a 4-byte word, 3 bytes stay.
                pending = pending.right(startWord.size() - 1);
                return;
            }
            pending.remove(0, at + startWord.size());
            ++attempts;
            // Every start word is counted, but with answerOn 3 the first two get no answer;
            // answerOn 0 never answers.
            if (answerOn > 0 && attempts >= answerOn) {
                // The delay sleeps with the lock held on the module's thread, so nothing is read
                // or reported meanwhile.
                if (answerDelay.count() > 0)
                    std::this_thread::sleep_for(answerDelay);
                // The blocks go out without noise; only keywords get it.
                send(blocks[0] + blocks[1] + blocks[2]);
                sendKeyword("sendheader");
                state = WaitHeader;
            }
            break;
        }
        case WaitHeader: {
            // A wake sent while the answer was on its way comes before the header; an image
            // header never starts with the start word.
            if (pending.startsWith(startWord)) {
                pending.remove(0, startWord.size());
                ++lateWakes;
                break;
            }
            if (pending.size() < ImageHeaderSize)
                return;
            // The little-endian fields at 524 and 528 of the header give the data size and the
            // packet count.
            header = pending.left(ImageHeaderSize);
            pending.remove(0, ImageHeaderSize);
            dataSize = getU32(header, 524);
            // A set request list takes precedence over the header's packet count.
            if (!requestsSet)
                packetCount = getU32(header, 528);
            nextRequest();
            break;
        }
        case WaitPacketHeader: {
            // Only the first batch after a request sets the pause; later pieces of the same header
            // do not.
            if (!headerStarted && !pending.isEmpty()) {
                headerStarted = true;
                const double pause = std::chrono::duration<double, std::milli>(arrived - requestedAt).count();
                if (shortestPauseMs < 0 || pause < shortestPauseMs)
                    shortestPauseMs = pause;
            }
            if (pending.size() < PacketHeaderSize)
                return;
            // nextIndex was advanced when this packet was requested, so at is the index of the
            // current request.
            const int at = nextIndex - 1;
            served.last().header = pending.left(PacketHeaderSize);
            pending.remove(0, PacketHeaderSize);
            // The retry happens once: the header just taken is replaced by the one sent after the
            // second request for the same number.
            if (at == retryAt && !retried) {
                retried = true;
                requestPacket(served.last().number);
                break;
            }
            if (fault == SilentBeforeData && at == faultAt) {
                state = Silent;
                break;
            }
            if (fault == VanishBeforeData && at == faultAt) {
                state = Silent;
                gone = true;
                // Vanishing stops this very thread, so it is handed to another thread and no
                // further input is handled.
                vanisher = std::thread([this] { module.vanish(); });
                return;
            }
            sendKeyword("senddata");
            state = WaitData;
            break;
        }
        case WaitData:
            // The whole data area is awaited, dataSize bytes from the image header, whatever part
            // of it the packet header says is used.
            if (pending.size() < qsizetype(dataSize))
                return;
            served.last().data = pending.left(qsizetype(dataSize));
            pending.remove(0, qsizetype(dataSize));
            nextRequest();
            break;
        case Done:
        // Input after the end or in silence is dropped.
        case Silent:
            pending.clear();
            return;
        }
    }
}

void SimBootloader::nextRequest()
{
    // Checked before each request: with faultAt 2 the simulator goes silent after serving two
    // packets, and with faultAt 0 before the first request.
    if (fault == SilentBeforeRequest && served.size() == faultAt) {
        state = Silent;
        return;
    }
    // Finishes once the list or the count is used up; with a count of 4 it asks for 0 to 3 and
    // then sends fwcomplete.
    if (requestsSet ? nextIndex >= requests.size() : quint32(nextIndex) >= packetCount) {
        sendKeyword("fwcomplete");
        complete = true;
        state = Done;
        return;
    }
    // Set numbers are sent as given, even beyond the image's packets.
    const int number = requestsSet ? requests[nextIndex] : nextIndex;
    ++nextIndex;
    SimServedPacket packet;
    packet.number = number;
    served.append(packet);
    requestPacket(number);
    state = WaitPacketHeader;
}

// The clock starts before the request goes out, so that no reply can seem to come sooner.
void SimBootloader::requestPacket(int number)
{
    QByteArray request("sendpacket");
    // The number follows as two bytes, low first; only its low 16 bits are sent.
    request.append(char(number & 0xFF)).append(char((number >> 8) & 0xFF));
    requestedAt = std::chrono::steady_clock::now();
    headerStarted = false;
    sendKeyword(request);
}

// Noise comes before every keyword, packet requests included.
void SimBootloader::sendKeyword(const QByteArray &keyword) { send(noise + keyword); }

// Paced, the bytes are handed to the host once the line could have carried the last of them.
void SimBootloader::send(const QByteArray &bytes)
{
    if (lineRate > 0) {
        // Same pacing as for input but on its own clock, so the two directions do not wait for
        // each other.
        outLineFree = std::max(outLineFree, std::chrono::steady_clock::now()) + lineTime(bytes.size());
        std::this_thread::sleep_until(outLineFree);
    }
    // sent counts every byte handed to the module, noise and blocks included.
    sent += bytes.size();
    module.sendRaw(bytes);
}

std::chrono::steady_clock::duration SimBootloader::lineTime(qsizetype bytes) const
{
    // Seconds are bytes over lineRate, converted to the clock's units; 552 bytes at 11520 bytes a
    // second take about 47.9 ms. Only called when lineRate is above zero.
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(double(bytes) / lineRate));
}
