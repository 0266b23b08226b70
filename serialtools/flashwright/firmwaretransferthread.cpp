/*
 * Runs the exchange with a module's bootloader on a worker thread. run() calls transfer(), which
 * drains the port and repeats the start word until a bootloader block answers. transfer() then
 * reads the hardware and firmware blocks, has checkDevice() match them against the image header,
 * and sends that header when asked. servePackets() then reads each packet the bootloader requests
 * from the image file and sends its header and data. Every wait goes through readWithin() or
 * waitFor(), which check the shared abortRequested flag between short port reads; each step
 * returns an empty text to go on, or a message that run() logs and reports.
 */
#include "flashwright/firmwaretransferthread.h"

#include <QElapsedTimer>
#include <QIODevice>

#include <cstring>

#include "flashwright/bootloaderblocks.h"
#include "flashwright/bootloadercodes.h"
#include "hvserialcoms.h"

namespace flashwright {

namespace {

// Up to ten start words are sent, each given 750 ms for a full bootloader block, so the wake-up
// gives up after about 7.5 s.
const int WAKE_ATTEMPTS = 10;
const int WAKE_REPLY_MS = 750;
// Each limit below counts from the start of its own wait, not from the start of the transfer.
const int INFO_REPLY_MS = 500;
const int HEADER_REQUEST_MS = 1000;
const int PACKET_REQUEST_MS = 5000;
const int DATA_REQUEST_MS = 1000;
// Longest sleep in the port between looks at the abort flag.
const int WAIT_SLICE_MS = 10;

const char *const USER_ABORTED = "User aborted.";

// The packet number of a complete "sendpacket" request in buffer, or -1.
int requestedPacket(const QByteArray &buffer)
{
    const qsizetype at = buffer.indexOf(BOOTLOADER_SEND_PACKET);
    const qsizetype number = at + qsizetype(strlen(BOOTLOADER_SEND_PACKET));
    // A marker with fewer than two bytes after it is not yet complete and gives -1, so waitFor
    // keeps reading.
    if (at < 0 || buffer.size() < number + 2)
        return -1;
    // The number comes low byte first: bytes 0x05 0x01 after the marker ask for packet 261.
    return int(uint8_t(buffer[number])) | int(uint8_t(buffer[number + 1])) << 8;
}

} // namespace

FirmwareTransferThread::FirmwareTransferThread(QObject *parent, hvSerialComs *port, QIODevice *imageFile,
                                               const FirmwareHeader *header)
    : QThread(parent)
    , port(port)
    , imageFile(imageFile)
    , header(*header)
{
}

FirmwareTransferThread::~FirmwareTransferThread()
{
    // Setting the flag makes every wait and the packet loop return within about one slice, so
    // wait() does not hang on a pending time-out.
    abortRequested = true;
    wait();
}

void FirmwareTransferThread::run()
{
    // Any failure text is both logged and passed to finishedThread, so the window only has to
    // point to the log.
    const QString failure = transfer();
    if (failure.isEmpty()) {
        emit appendToTransferLog(tr("Firmware transfer complete."));
        emit finishedThread(true, QString());
        return;
    }
    emit appendToTransferLog(failure);
    emit finishedThread(false, failure);
}

// Returns an empty text when the bootloader has taken the whole image, else what went wrong.
QString FirmwareTransferThread::transfer()
{
    // Bytes left from before the start word would otherwise be taken as the start of the
    // bootloader block.
    if (!drain())
        return lostFailure();

    uint8_t bootloaderBlock[BOOTLOADER_BLOCK_SIZE];
    uint8_t hardwareBlock[BOOTLOADER_BLOCK_SIZE];
    uint8_t firmwareBlock[BOOTLOADER_BLOCK_SIZE];
    int count = 0;
    for (int attempt = 1;; ++attempt) {
        emit appendToTransferLog(tr("Sending magic-code, waiting for a reply..."));
        if (!port->writeBytes(BOOTLOADER_START_WORD, sizeof BOOTLOADER_START_WORD))
            return writeFailure();
        // A partial block on time-out is dropped: the next attempt reads into the buffer from its
        // start again.
        const WaitResult woken = readWithin(bootloaderBlock, BOOTLOADER_BLOCK_SIZE, WAKE_REPLY_MS, &count);
        if (woken != Received && woken != TimedOut)
            return interruption(woken);
        // Only a full block ends the wake-up; count is below the block size whenever the wait
        // timed out.
        if (count == BOOTLOADER_BLOCK_SIZE)
            break;
        if (attempt == WAKE_ATTEMPTS)
            return tr("TIMEOUT: No bootloader information reply was ever received.");
    }
    // The hardware and firmware blocks must follow the bootloader block in that order, each within
    // 500 ms.
    WaitResult heard = readWithin(hardwareBlock, BOOTLOADER_BLOCK_SIZE, INFO_REPLY_MS, &count);
    if (heard == TimedOut)
        return tr("TIMEOUT: No hardware information reply was ever received.");
    if (heard != Received)
        return interruption(heard);
    heard = readWithin(firmwareBlock, BOOTLOADER_BLOCK_SIZE, INFO_REPLY_MS, &count);
    if (heard == TimedOut)
        return tr("TIMEOUT: No firmware information reply was ever received.");
    if (heard != Received)
        return interruption(heard);

    // A mismatch stops before the header is sent, so nothing of the image reaches the bootloader.
    const QString incompatible = checkDevice(bootloaderBlock, hardwareBlock, firmwareBlock);
    if (!incompatible.isEmpty())
        return incompatible;

    QByteArray request;
    // The buffer is tested whole after each read, so a marker split over two reads is still found.
    heard = waitFor(&request, HEADER_REQUEST_MS, [](const QByteArray &buffer) {
        return buffer.contains(BOOTLOADER_SEND_HEADER);
    });
    if (heard == TimedOut)
        return tr("TIMEOUT: No header request was ever received.");
    if (heard != Received)
        return interruption(heard);

    emit appendToTransferLog(tr("Sending firmware header."));
    // The header goes as the raw bytes read from the file; headerLength is 552 for any header
    // firmwareHeaderRead accepted.
    if (!port->writeBytes(header.raw, header.headerLength))
        return writeFailure();
    return servePackets();
}

QString FirmwareTransferThread::checkDevice(const uint8_t *bootloaderBlock, const uint8_t *hardwareBlock,
                                            const uint8_t *firmwareBlock)
{
    BootloaderInfo bootloader;
    HardwareInfo hardware;
    FirmwareInfo firmware;
    // The hardware and bootloader blocks must parse. The firmware block's result is not checked;
    // its version only decides what the log shows and whether a warning is given.
    if (!hardwareInfoRead(hardwareBlock, &hardware))
        return tr("ERROR: The hardware information reply was not valid.");
    if (!bootloaderInfoRead(bootloaderBlock, &bootloader))
        return tr("ERROR: The bootloader information reply was not valid.");
    firmwareInfoRead(firmwareBlock, &firmware);

    // Major and minor compare as whole numbers, so that 1.10 is newer than 1.9 and 10.0 than 9.9.
    FirmwareVersionNumber device;
    const bool deviceKnown = firmwareVersionParse(firmware.version, &device);
    // An unparseable device version is shown as X.X and skips the comparison below.
    const QString deviceVersion = deviceKnown ? QString::fromLatin1(firmware.version).trimmed()
                                              : QStringLiteral("X.X");

    emit appendToTransferLog(tr("Bootloader version: %1").arg(QString::fromLatin1(bootloader.version)));
    emit appendToTransferLog(tr("Module version: %1, %2, h%3, f%4")
                                 .arg(QString::fromLatin1(hardware.manufacturer),
                                      QString::fromLatin1(hardware.model),
                                      QString::fromLatin1(hardware.hardwareVersion), deviceVersion));

    // Both fields must match byte for byte, case included, up to their terminating NULs.
    if (strcmp(header.Manufacturer, hardware.manufacturer) != 0
        || strcmp(header.HardwareModelShort, hardware.model) != 0)
        return tr("ERROR: Firmware file manufacturer and/or model details do not match device!");
    emit appendToTransferLog(tr("A compatible device is connected."));

    FirmwareVersionNumber image = {0, 0};
    firmwareVersionParse(header.FirmwareVersion, &image);
    // A device version that is newer or equal only warns; the transfer goes on either way.
    if (deviceKnown) {
        const int order = firmwareVersionCompare(&device, &image);
        if (order > 0)
            emit appendToTransferLog(tr("WARNING: Device firmware version is higher/newer than the selected firmware"));
        else if (order == 0)
            emit appendToTransferLog(tr("WARNING: Device firmware version is the same as the selected firmware"));
    }
    return QString();
}

// Answers the bootloader's packet requests until it reports the image complete.
QString FirmwareTransferThread::servePackets()
{
    // Completion is tested first by the caller, so a buffer holding both completion and a packet
    // request ends the transfer.
    const auto packetRequestOrEnd = [](const QByteArray &buffer) {
        return buffer.contains(BOOTLOADER_COMPLETE) || requestedPacket(buffer) >= 0;
    };
    // After a packet header the bootloader may ask for the data or request a packet again; the
    // inner loop answers the latter by sending that packet's header anew.
    const auto dataOrPacketRequest = [](const QByteArray &buffer) {
        return buffer.contains(BOOTLOADER_SEND_DATA) || requestedPacket(buffer) >= 0;
    };
    QByteArray packetHeader(FIRMWARE_PACKET_HEADER_SIZE, '\0');
    QByteArray packetData;
    // The bootloader picks the order; until it asks, the packet after the last one sent is
    // the one that a time-out names.
    uint32_t awaited = 0;
    for (;;) {
        QByteArray request;
        emit appendToTransferLog(tr("Waiting for data request..."));
        WaitResult heard = waitFor(&request, PACKET_REQUEST_MS, packetRequestOrEnd);
        if (heard == TimedOut)
            return tr("TIMEOUT: No data request for packet %1 was received. Failed!").arg(awaited);
        if (heard != Received)
            return interruption(heard);
        if (request.contains(BOOTLOADER_COMPLETE))
            return QString();

        uint32_t n;
        // Each pass sends one packet header. Only a data request leaves the loop, with n and
        // packetData set for the data write.
        for (;;) {
            msleep(HeaderPauseMs);
            if (abortRequested)
                return tr(USER_ABORTED);
            n = uint32_t(requestedPacket(request));
            // requestedPacket can name up to 65535, so this range check is what keeps
            // firmwarePacketOffset inside the file.
            if (n >= header.packetCount)
                return tr("Device requested invalid packet number %1. Failed!").arg(n);
            // Header and data are read from the file again on each pass, so a retry sends the
            // stored bytes for the number just requested.
            if (!imageFile->seek(qint64(firmwarePacketOffset(&header, n))))
                return tr("ERROR: Reading firmware file (seek to packet %1). Failed!").arg(n);
            if (imageFile->read(packetHeader.data(), FIRMWARE_PACKET_HEADER_SIZE) != FIRMWARE_PACKET_HEADER_SIZE)
                return tr("ERROR: Reading firmware file (reading packet %1 header). Failed!").arg(n);
            FirmwarePacketHeader parsed;
            // The stored header must carry the number n and a data length within packetDataSize;
            // the full packetDataSize is still read and sent.
            if (firmwarePacketHeaderRead(reinterpret_cast<const uint8_t *>(packetHeader.constData()),
                                         size_t(packetHeader.size()), n, header.packetDataSize, &parsed)
                != FIRMWARE_OK)
                return tr("ERROR: Reading firmware file (packet %1 header invalid). Failed!").arg(n);
            packetData = imageFile->read(header.packetDataSize);
            if (packetData.size() != qsizetype(header.packetDataSize))
                return tr("ERROR: Reading firmware file (packet %1 data). Failed!").arg(n);

            emit appendToTransferLog(tr("Sending packet %1 header.").arg(n));
            if (!port->writeBytes(packetHeader.constData(), unsigned(packetHeader.size())))
                return writeFailure();

            // Cleared so the packet request just answered cannot satisfy dataOrPacketRequest
            // straight away.
            request.clear();
            emit appendToTransferLog(tr("Waiting for data request..."));
            heard = waitFor(&request, DATA_REQUEST_MS, dataOrPacketRequest);
            if (heard == TimedOut)
                return tr("TIMEOUT: No data request for packet %1 was received. Failed!").arg(n);
            if (heard != Received)
                return interruption(heard);
            if (request.contains(BOOTLOADER_SEND_DATA))
                break;
            emit appendToTransferLog(tr("Received packet header retry request."));
        }

        if (abortRequested)
            return tr(USER_ABORTED);
        emit appendToTransferLog(tr("Sending packet %1 data.").arg(n));
        if (!port->writeBytes(packetData.constData(), unsigned(packetData.size())))
            return writeFailure();
        // awaited is the packet that a following time-out names: once packet 4 has gone, a silent
        // bootloader gives a time-out for packet 5.
        awaited = n + 1;
    }
}

// Reads what was waiting before the start; false when the port has gone.
bool FirmwareTransferThread::drain()
{
    uint8_t buffer[256];
    unsigned count = 0;
    // Reads stop at the first one that returns nothing, or on abort; a port that keeps sending
    // holds this loop until it stops.
    do {
        if (!port->readBytes(buffer, sizeof buffer, &count))
            return false;
    } while (count > 0 && !abortRequested);
    return true;
}

// The waits below sleep in the port until bytes come, in slices, so that a reply is taken the
// moment it is complete and an abort is seen within a slice.
FirmwareTransferThread::WaitResult FirmwareTransferThread::readWithin(uint8_t *buffer, int size, int timeoutMs,
                                                                      int *count)
{
    QElapsedTimer clock;
    clock.start();
    *count = 0;
    while (*count < size) {
        if (abortRequested)
            return Aborted;
        // The slice is the time left, at most 10 ms and never negative. With 750 ms allowed and
        // 745 gone it is 5; with 760 gone it is 0, so a last read still takes what is already
        // waiting.
        const qint64 slice = qBound(qint64(0), timeoutMs - clock.elapsed(), qint64(WAIT_SLICE_MS));
        unsigned got = 0;
        // Only the missing bytes are asked for, so the buffer is never overrun and count equals
        // size exactly on Received.
        if (!port->readBytesTimeout(buffer + *count, unsigned(size - *count), &got, slice))
            return Lost;
        *count += int(got);
        if (*count == size)
            break;
        // On time-out, count keeps the bytes that did come.
        if (clock.elapsed() >= timeoutMs)
            return TimedOut;
    }
    return Received;
}

// Appends what arrives to buffer until done() holds for it or the time is up.
FirmwareTransferThread::WaitResult FirmwareTransferThread::waitFor(QByteArray *buffer, int timeoutMs,
                                                                   const std::function<bool(const QByteArray &)> &done)
{
    QElapsedTimer clock;
    clock.start();
    uint8_t bytes[64];
    for (;;) {
        if (abortRequested)
            return Aborted;
        // The first byte is waited for, the rest taken as it stands.
        unsigned got = 0;
        if (!port->readBytesTimeout(bytes, 1, &got, WAIT_SLICE_MS))
            return Lost;
        if (got > 0) {
            unsigned more = 0;
            if (!port->readBytes(bytes + 1, sizeof bytes - 1, &more))
                return Lost;
            got += more;
        }
        buffer->append(reinterpret_cast<const char *>(bytes), qsizetype(got));
        if (done(*buffer))
            return Received;
        // The time-out is checked after done(), so a reply completed by the last read is taken
        // even when it comes late.
        if (clock.elapsed() > timeoutMs)
            return TimedOut;
    }
}

QString FirmwareTransferThread::writeFailure() const
{
    // An abort is reported as such, whatever the port's error code says.
    if (abortRequested)
        return tr(USER_ABORTED);
    if (port->lastErrorCode() == hvSerialComs::DeviceLost)
        return lostFailure();
    return tr("ERROR: Writing to the USB/serial port failed. Failed!");
}

QString FirmwareTransferThread::interruption(WaitResult result) const
{
    // Called only with Aborted or Lost; each caller reports TimedOut with its own message.
    return result == Aborted ? tr(USER_ABORTED) : lostFailure();
}

QString FirmwareTransferThread::lostFailure() const
{
    return tr("ERROR: The USB/serial port was lost (module disconnected). Failed!");
}

} // namespace flashwright
