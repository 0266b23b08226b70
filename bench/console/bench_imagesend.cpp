// Image send through a pseudo-terminal beside a raw write of the same bytes in the same run, as
// send/raw throughput (target at least 0.9) for the slow and the fast chunk size; and the
// model 913's run-length compression speed beside a 12 Mbit/s link (1.5 MB/s; target at least
// 100x).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <random>

#include "hvpacketinterface.h"
#include "imagedata.h"
#include "sendimagethread.h"
#include "simmodule.h"

static constexpr double LinkBytesPerSecond = 1.5e6;
static constexpr int ImageBytes = IMAGE071_MAX_FILE_SIZE;

// Writes each chunk as the console window does.
class ChunkWriter : public QObject
{
    Q_OBJECT

public:
    explicit ChunkWriter(hvPacketInterface *link)
        : link(link)
    {
    }

public slots:
    void sendRawData(QByteArray data, QSharedPointer<RawWriteHandOff> handOff)
    {
        writeImageChunk(link, data, handOff.data());
    }

private:
    hvPacketInterface *link;
};

// Waits until the module has read the count of bytes, pumping events meanwhile.
static bool awaitBytes(const std::atomic<qint64> &received, qint64 count)
{
    QElapsedTimer clock;
    clock.start();
    while (received.load() < count) {
        if (clock.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents();
        QThread::usleep(50);
    }
    return true;
}

static void BM_ImageSendVsRawWrite(benchmark::State &state)
{
    const int linkSpeed = int(state.range(0));
    SimModule module;
    std::atomic<qint64> received { 0 };
    module.setRawHandler([&](const QByteArray &bytes) { received += bytes.size(); });
    hvPacketInterface link(nullptr, module.devicePath(), 115200);
    if (!link.openPort()) {
        state.SkipWithError("pty did not open");
        return;
    }
    QByteArray image(ImageBytes, Qt::Uninitialized);
    std::mt19937 random(5);
    for (char &c : image)
        c = char(random());
    ChunkWriter writer(&link);

    qint64 rawNs = 0, sendNs = 0;
    bool allSent = true;
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 target = received.load() + ImageBytes;
        clock.start();
        link.writeRaw(reinterpret_cast<const uint8_t *>(image.constData()), ImageBytes);
        link.waitForWritten(30000);
        allSent = awaitBytes(received, target) && allSent;
        rawNs += clock.nsecsElapsed();

        target = received.load() + ImageBytes;
        clock.restart();
        SendImageThread sender(nullptr, image, linkSpeed);
        QObject::connect(&sender, SIGNAL(sendRawData(QByteArray, QSharedPointer<RawWriteHandOff>)), &writer,
            SLOT(sendRawData(QByteArray, QSharedPointer<RawWriteHandOff>)));
        QEventLoop loop;
        bool ok = false;
        QObject::connect(&sender, &SendImageThread::complete, &loop, [&](bool ret, int) {
            ok = ret;
            loop.quit();
        });
        sender.start();
        loop.exec();
        allSent = ok && awaitBytes(received, target) && allSent;
        sendNs += clock.nsecsElapsed();
    }
    if (!allSent)
        state.SkipWithError("bytes went missing");
    const double iterations = double(state.iterations());
    state.counters["chunk"] = imageChunkSize(linkSpeed);
    state.counters["raw_MBps"] = ImageBytes * iterations / (double(rawNs) / 1e9) / 1e6;
    state.counters["send_MBps"] = ImageBytes * iterations / (double(sendNs) / 1e9) / 1e6;
    state.counters["send_per_raw"] = double(rawNs) / double(sendNs);
}
BENCHMARK(BM_ImageSendVsRawWrite)->Arg(115200)->Arg(12000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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

#include "bench_imagesend.moc"
