// Image send through a pseudo-terminal beside a raw write of the same bytes in the same run, as
// send/raw throughput (target at least 0.9; the median of the iterations' ratios, each send set
// against the raw write just before it, so that a passing load on the machine weighs alike on
// both), for the slow and the fast chunk size: once with a
// module that reads at its link's speed, and once with one that reads as fast as it can (which
// leaves only the sender's own cost per chunk). The sender writes to the port lent to it, as in
// the console window. Beside them, the same chunks written one after another by the bench's own
// thread to the lent port (chunked/raw: what writing in chunks costs on this line by itself, one
// write call each) and the send against that loop (send/chunked: the sender's own cost, thread
// start and end included). And model 913's run-length compression speed beside a 12 Mbit/s link
// (1.5 MB/s; target at least 100x).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "hvpacketinterface.h"
#include "imagedata.h"
#include "sendimagethread.h"
#include "simmodule.h"

static constexpr double LinkBytesPerSecond = 1.5e6;

using Clock = std::chrono::steady_clock;

// Waits until the module has read the count of bytes and its line is idle again, pumping events
// meanwhile.
static bool awaitBytes(const std::atomic<qint64> &received, qint64 count, const std::atomic<qint64> &lineFreeNs)
{
    QElapsedTimer clock;
    clock.start();
    while (received.load() < count || Clock::now().time_since_epoch().count() < lineFreeNs.load()) {
        if (clock.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents();
        QThread::usleep(50);
    }
    return true;
}

static double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Writes the image's chunks one after another from this thread to the lent port.
static bool writeChunks(hvPacketInterface &link, const QByteArray &image, int chunk)
{
    if (!link.lendPort())
        return false;
    bool ok = true;
    for (qsizetype at = 0; ok && at < image.size(); at += chunk) {
        qint64 written = 0;
        ok = link.writeLent(reinterpret_cast<const uint8_t *>(image.constData() + at),
            int(std::min<qsizetype>(chunk, image.size() - at)), &written);
    }
    link.takePortBack();
    return ok;
}

// Arguments: the link speed that chooses the chunk size, the image's size, and whether the module
// reads at that link speed (ten bits a byte) or as fast as it can.
static void BM_ImageSendVsRawWrite(benchmark::State &state)
{
    const int linkSpeed = int(state.range(0));
    const int imageBytes = int(state.range(1));
    const bool paced = state.range(2) != 0;
    SimModule module;
    std::atomic<qint64> received { 0 };
    // A paced module's line is busy with each read's bytes from the later of the read and the
    // end of the bytes before; the module reads again once the line is free.
    const double nsPerByte = 1e9 * 10 / linkSpeed;
    std::atomic<qint64> lineFreeNs { 0 };
    module.setRawHandler([&](const QByteArray &bytes) {
        if (paced) {
            const qint64 now = Clock::now().time_since_epoch().count();
            lineFreeNs = std::max(lineFreeNs.load(), now) + qint64(bytes.size() * nsPerByte);
        }
        received += bytes.size();
        if (paced)
            std::this_thread::sleep_until(Clock::time_point(Clock::duration(lineFreeNs.load())));
    });
    hvPacketInterface link(nullptr, module.devicePath(), 115200);
    if (!link.openPort()) {
        state.SkipWithError("pty did not open");
        return;
    }
    QByteArray image(imageBytes, Qt::Uninitialized);
    std::mt19937 random(5);
    for (char &c : image)
        c = char(random());

    qint64 rawNs = 0, sendNs = 0;
    std::vector<double> ratios, chunkedRatios, sendPerChunked;
    bool allSent = true;
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 target = received.load() + imageBytes;
        clock.start();
        link.writeRaw(reinterpret_cast<const uint8_t *>(image.constData()), imageBytes);
        allSent = link.waitForWritten() && awaitBytes(received, target, lineFreeNs) && allSent;
        const qint64 raw = clock.nsecsElapsed();

        target = received.load() + imageBytes;
        clock.restart();
        if (!link.lendPort()) {
            state.SkipWithError("the port was not lent");
            return;
        }
        SendImageThread sender(nullptr, image, linkSpeed, [&link](const char *chunk, int length, qint64 *written) {
            return link.writeLent(reinterpret_cast<const uint8_t *>(chunk), length, written);
        });
        QEventLoop loop;
        bool ok = false;
        QObject::connect(&sender, &SendImageThread::complete, &loop, [&](bool ret, int) {
            ok = ret;
            link.takePortBack();
            loop.quit();
        });
        sender.start();
        loop.exec();
        allSent = ok && awaitBytes(received, target, lineFreeNs) && allSent;
        const qint64 send = clock.nsecsElapsed();

        target = received.load() + imageBytes;
        clock.restart();
        allSent = writeChunks(link, image, imageChunkSize(linkSpeed)) && awaitBytes(received, target, lineFreeNs)
            && allSent;
        const qint64 chunked = clock.nsecsElapsed();
        module.clearReceived();
        rawNs += raw;
        sendNs += send;
        ratios.push_back(double(raw) / double(send));
        chunkedRatios.push_back(double(raw) / double(chunked));
        sendPerChunked.push_back(double(chunked) / double(send));
    }
    if (!allSent)
        state.SkipWithError("bytes went missing");
    const double iterations = double(state.iterations());
    state.counters["chunk"] = imageChunkSize(linkSpeed);
    state.counters["raw_MBps"] = imageBytes * iterations / (double(rawNs) / 1e9) / 1e6;
    state.counters["send_MBps"] = imageBytes * iterations / (double(sendNs) / 1e9) / 1e6;
    state.counters["send_per_raw"] = median(ratios);
    state.counters["chunked_per_raw"] = median(chunkedRatios);
    state.counters["send_per_chunked"] = median(sendPerChunked);
}
// A paced transfer takes its time on the line, far above any load's noise: three are enough.
BENCHMARK(BM_ImageSendVsRawWrite)
    ->ArgNames({ "link", "bytes", "paced" })
    ->Args({ 12000000, IMAGE071_MAX_FILE_SIZE, 1 })
    ->Args({ 115200, 16384, 1 })
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageSendVsRawWrite)
    ->ArgNames({ "link", "bytes", "paced" })
    ->Args({ 12000000, IMAGE071_MAX_FILE_SIZE, 0 })
    ->Args({ 115200, IMAGE071_MAX_FILE_SIZE, 0 })
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);

// A grey picture with what a screen holds: flat areas, gradients and a noisy patch.
static QByteArray screenPicture()
{
    QByteArray grey(IMAGE913_SCREEN_WIDTH * IMAGE913_SCREEN_HEIGHT, Qt::Uninitialized);
    std::mt19937 random(3);
    for (int y = 0; y < IMAGE913_SCREEN_HEIGHT; ++y)
        for (int x = 0; x < IMAGE913_SCREEN_WIDTH; ++x) {
            int v = 255;
            if (y >= 20 && y < 40)
                v = x;
            else if (x >= 180 && y >= 40)
                v = int(random() & 0xFF);
            else if (x < 60)
                v = 4;
            grey[y * IMAGE913_SCREEN_WIDTH + x] = char(v);
        }
    return grey;
}

static void BM_Compress913(benchmark::State &state)
{
    const QByteArray in = screenPicture();
    QByteArray out(in.size(), Qt::Uninitialized);
    for (auto _ : state) {
        const int n = image913Compress(reinterpret_cast<const uint8_t *>(in.constData()), int(in.size()),
            reinterpret_cast<uint8_t *>(out.data()));
        benchmark::DoNotOptimize(n);
    }
    const double bytes = double(in.size()) * double(state.iterations());
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["x_link"] = benchmark::Counter(bytes / LinkBytesPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Compress913);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
