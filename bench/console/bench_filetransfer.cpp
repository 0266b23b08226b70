// Payload throughput of the file download and upload threads through the pseudo-terminal
// against the simulated module's file store, beside a baseline measured in the same run: the
// round trip of one 124-byte write packet and its reply. The transfer is stop-and-wait, so its
// bound is 123 payload bytes per round trip. Target: throughput/bound >= 0.9 both ways.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "downloadfilethread.h"
#include "hvpacketinterface.h"
#include "simmodule.h"
#include "uploadfilethread.h"

static constexpr int FileBytes = 256 * 1024;
static double roundTripsPerSecond = 0;

static QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 31 + 7);
    return bytes;
}

static hvPacket_t filePacket(uint8_t sub, const QByteArray &data)
{
    hvPacket_t packet;
    packet.command = FileTransferThread::Command;
    packet.data_length = uint8_t(data.size() + 1);
    packet.data[0] = sub;
    memcpy(packet.data + 1, data.constData(), size_t(data.size()));
    return packet;
}

// Sends the request again on each good reply, from the event loop as the console receives,
// until `count` round trips are done; returns their number.
static int pingPong(hvPacketInterface &link, hvPacket_t request, int count)
{
    QEventLoop loop;
    int trips = 0;
    QObject::connect(&link, &hvPacketInterface::recievedPacket, &loop, [&](hvPacket_t reply) {
        if (reply.command != FileTransferThread::Reply)
            loop.quit();
        else if (++trips < count)
            link.transmitPacket(&request);
        else
            loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    link.transmitPacket(&request);
    loop.exec();
    return trips;
}

static void BM_WriteRoundTrip(benchmark::State &state)
{
    SimModule sim;
    hvPacketInterface link(nullptr, sim.devicePath(), 115200);
    if (!link.openPort() || pingPong(link, filePacket(0, QByteArray("\x02" "a:\\roundtrip.bin")), 1) != 1) {
        state.SkipWithError("no port");
        return;
    }
    const hvPacket_t write = filePacket(FileTransferThread::SubWrite, pattern(FileTransferThread::BlockBytes));
    constexpr int Trips = 2000;
    int trips = 0;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const int done = pingPong(link, write, Trips);
        if (done != Trips) {
            state.SkipWithError("the module refused a write");
            return;
        }
        trips += done;
        seconds += double(clock.nsecsElapsed()) / 1e9;
    }
    roundTripsPerSecond = double(trips) / seconds;
    state.counters["round_trips_per_s"] = roundTripsPerSecond;
    state.counters["bound_bytes_per_s"] = roundTripsPerSecond * FileTransferThread::BlockBytes;
}
static void BM_ReadRoundTrip(benchmark::State &state)
{
    SimModule sim;
    hvPacketInterface link(nullptr, sim.devicePath(), 115200);
    QFile source(sim.fileStore().hostPath(QStringLiteral("a:\\bench.bin")));
    if (!link.openPort() || !source.open(QIODevice::WriteOnly) || source.write(pattern(FileBytes)) != FileBytes) {
        state.SkipWithError("no port or no source file");
        return;
    }
    source.close();
    pingPong(link, filePacket(0, QByteArray("\x01" "a:\\bench.bin")), 1);
    const hvPacket_t read = filePacket(FileTransferThread::SubRead, QByteArray(1, char(FileTransferThread::BlockBytes)));
    int trips = 0;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const int done = pingPong(link, read, 2000);
        if (done != 2000) {
            state.SkipWithError("the module refused a read");
            return;
        }
        trips += done;
        seconds += double(clock.nsecsElapsed()) / 1e9;
    }
    state.counters["round_trips_per_s"] = double(trips) / seconds;
}
BENCHMARK(BM_ReadRoundTrip)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_WriteRoundTrip)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs one transfer thread against the module as the console's dialogs do: its packets are
// sent on this thread, and every packet from the module is handed to it directly.
static QString runTransfer(hvPacketInterface &link, FileTransferThread *thread)
{
    QEventLoop loop;
    QString error = QStringLiteral("did not end");
    QObject::connect(thread, &FileTransferThread::sendPacket, &link, [&link](hvPacket_t packet) {
        link.transmitPacket(&packet);
    });
    QObject::connect(&link, &hvPacketInterface::recievedPacket, thread, &FileTransferThread::recievedPacket,
        Qt::DirectConnection);
    QObject::connect(thread, &FileTransferThread::complete, &loop, [&](const QString &message) {
        error = message;
        loop.quit();
    });
    thread->start();
    loop.exec();
    thread->wait();
    return error;
}

static void reportThroughput(benchmark::State &state, double seconds)
{
    const double bytesPerSecond = double(FileBytes) * double(state.iterations()) / seconds;
    state.counters["payload_bytes_per_s"] = bytesPerSecond;
    if (roundTripsPerSecond > 0)
        state.counters["of_bound"] = bytesPerSecond / (roundTripsPerSecond * FileTransferThread::BlockBytes);
}

static void BM_Download(benchmark::State &state)
{
    SimModule sim;
    hvPacketInterface link(nullptr, sim.devicePath(), 115200);
    QTemporaryDir local;
    QFile source(sim.fileStore().hostPath(QStringLiteral("a:\\bench.bin")));
    if (!link.openPort() || !source.open(QIODevice::WriteOnly) || source.write(pattern(FileBytes)) != FileBytes) {
        state.SkipWithError("no port or no source file");
        return;
    }
    source.close();
    double seconds = 0;
    for (auto _ : state) {
        DownloadFileThread thread(nullptr, QStringLiteral("a:\\bench.bin"), local.filePath(QStringLiteral("out.bin")));
        QElapsedTimer clock;
        clock.start();
        const QString error = runTransfer(link, &thread);
        seconds += double(clock.nsecsElapsed()) / 1e9;
        if (!error.isEmpty()) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
    }
    reportThroughput(state, seconds);
}
BENCHMARK(BM_Download)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_Upload(benchmark::State &state)
{
    SimModule sim;
    hvPacketInterface link(nullptr, sim.devicePath(), 115200);
    QTemporaryDir local;
    QFile source(local.filePath(QStringLiteral("source.bin")));
    if (!link.openPort() || !source.open(QIODevice::WriteOnly) || source.write(pattern(FileBytes)) != FileBytes) {
        state.SkipWithError("no port or no source file");
        return;
    }
    source.close();
    double seconds = 0;
    for (auto _ : state) {
        UploadFileThread thread(nullptr, source.fileName(), QStringLiteral("a:\\bench.bin"));
        QElapsedTimer clock;
        clock.start();
        const QString error = runTransfer(link, &thread);
        seconds += double(clock.nsecsElapsed()) / 1e9;
        if (!error.isEmpty()) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
    }
    reportThroughput(state, seconds);
}
BENCHMARK(BM_Upload)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qRegisterMetaType<hvPacket_t>("hvPacket_t");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
