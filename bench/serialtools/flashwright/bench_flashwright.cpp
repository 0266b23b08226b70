// Firmware transfer of a 64 KiB image through the simulated bootloader on a pty, beside a
// baseline of the same bytes written straight over the same kind of pty, and beside a 115200
// baud line (8 data bits, two stop bits: 10473 bytes/s). The request-and-answer exchange
// should cost little next to the bytes themselves, and the host must never be what limits a
// real serial line: target x_line >= 10 for the transfer.
//
// The paced case runs the bootloader at 115200 baud, each direction of the line carrying its
// bytes no faster than the line would, and sets the update's time against the protocol's own
// ceiling: every byte that must cross the line one after another (start word, information
// blocks, keywords, image header, packet headers and data) at the line's speed, plus the pause
// before each packet header. Target x_ceiling >= 0.9.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QThread>

#include <atomic>

#include "blfgenerator.h"
#include "flashwright/bootloadercodes.h"
#include "flashwright/firmwaretransferthread.h"
#include "hvserialcoms.h"
#include "simbootloader.h"
#include "simmodule.h"

static constexpr double LineBytesPerSecond = 115200.0 / 11.0;

static BlfLayout imageLayout()
{
    BlfLayout layout;
    layout.packetDataSize = 1024;
    layout.packetCount = 64;
    return layout;
}

static void report(benchmark::State &state, qint64 bytes)
{
    const double total = double(bytes) * double(state.iterations());
    state.SetBytesProcessed(int64_t(total));
    state.counters["x_line"] = benchmark::Counter(total / LineBytesPerSecond, benchmark::Counter::kIsRate);
}

// Baseline: the image's bytes written in one go to a peer that only counts them.
static void BM_RawPtyWrite(benchmark::State &state)
{
    const QByteArray image = blf::makeImage(imageLayout());
    SimModule peer;
    std::atomic<qint64> got{0};
    peer.setRawHandler([&got](const QByteArray &bytes) { got += bytes.size(); });
    hvSerialComs port(nullptr, QString(), 0, hvSerialComs::FlashwrightEdition);
    if (!port.openPort(peer.devicePath(), 115200)) {
        state.SkipWithError("pty did not open");
        return;
    }
    for (auto _ : state) {
        got = 0;
        port.writeBytes(image);
        while (got < image.size())
            QThread::usleep(50);
    }
    report(state, image.size());
}

// The bytes that the protocol moves for an image of this layout, both ways, and the time
// they take on the line together with the pauses before the packet headers.
struct ProtocolCeiling
{
    qint64 hostBytes = 0;
    qint64 deviceBytes = 0;
    double seconds = 0;
};

static ProtocolCeiling protocolCeiling(const BlfLayout &layout)
{
    const qint64 packets = layout.packetCount;
    const qint64 keyword = 10; // "sendheader", "sendpacket", "fwcomplete"
    const qint64 dataKeyword = 8; // "senddata"
    ProtocolCeiling c;
    c.hostBytes = qint64(sizeof BOOTLOADER_START_WORD) + blf::HeaderSize
                  + packets * (blf::PacketHeaderSize + qint64(layout.packetDataSize));
    c.deviceBytes = 3 * 256 + keyword + packets * (keyword + 2 + dataKeyword) + keyword;
    c.seconds = double(c.hostBytes + c.deviceBytes) / LineBytesPerSecond
                + double(packets) * flashwright::FirmwareTransferThread::HeaderPauseMs / 1000.0;
    return c;
}

// Each iteration writes the image into a fresh simulated bootloader, timing the transfer alone;
// false after reporting a failure. With a ceiling, the line must have carried exactly the
// protocol's bytes, or the ceiling would not hold.
static bool runTransfers(benchmark::State &state, const QByteArray &image, double lineRate,
                         const ProtocolCeiling *ceiling)
{
    FirmwareHeader header;
    const std::string head = image.left(blf::HeaderSize).toStdString();
    firmwareHeaderRead(reinterpret_cast<const uint8_t *>(head.data()), head.size(), quint64(image.size()), &header);
    for (auto _ : state) {
        state.PauseTiming();
        {
            SimBootloader sim(QByteArray(BOOTLOADER_START_WORD, sizeof BOOTLOADER_START_WORD), lineRate);
            hvSerialComs port(nullptr, QString(), 0, hvSerialComs::FlashwrightEdition);
            QBuffer file;
            file.setData(image);
            file.open(QIODevice::ReadOnly);
            port.openPort(sim.devicePath(), 115200);
            bool ok = false;
            flashwright::FirmwareTransferThread thread(nullptr, &port, &file, &header);
            QObject::connect(&thread, &flashwright::FirmwareTransferThread::finishedThread, &thread,
                             [&ok](bool success, const QString &) { ok = success; }, Qt::DirectConnection);
            state.ResumeTiming();
            thread.start();
            thread.wait();
            state.PauseTiming();
            if (!ok) {
                state.SkipWithError("transfer failed");
                return false;
            }
            if (ceiling && (sim.receivedCount() != ceiling->hostBytes || sim.sentCount() != ceiling->deviceBytes)) {
                state.SkipWithError("the line carried other bytes than the protocol's");
                return false;
            }
        }
        state.ResumeTiming();
    }
    return true;
}

// The whole exchange: wake, three blocks, header, and 64 requested packets.
static void BM_FirmwareTransfer(benchmark::State &state)
{
    const QByteArray image = blf::makeImage(imageLayout());
    if (runTransfers(state, image, 0, nullptr))
        report(state, image.size());
}

// The whole exchange against a bootloader on a 115200 baud line.
static void BM_PacedFirmwareTransfer(benchmark::State &state)
{
    BlfLayout layout = imageLayout();
    layout.packetCount = 32;
    const ProtocolCeiling ceiling = protocolCeiling(layout);
    if (!runTransfers(state, blf::makeImage(layout), LineBytesPerSecond, &ceiling))
        return;
    state.counters["ceiling_s"] = ceiling.seconds;
    state.counters["x_ceiling"] = benchmark::Counter(ceiling.seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_RawPtyWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirmwareTransfer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PacedFirmwareTransfer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
