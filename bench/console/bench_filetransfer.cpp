// Payload throughput of the file download and upload threads through the pseudo-terminal
// against the simulated module's file store, beside a baseline measured in the same run: the
// round trip of one 124-byte write packet and its reply. The transfer is stop-and-wait, so its
// bound is 123 payload bytes per round trip. Rounds of baseline, download and upload alternate,
// and the best of each counts, so that the load of the machine weighs alike on all three.
// Target: throughput/bound >= 0.9 both ways.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstring>

#include "downloadfilethread.h"
#include "hvpacketinterface.h"
#include "simmodule.h"
#include "uploadfilethread.h"

static constexpr int FileBytes = 1 << 20;
// As many round trips as one transfer takes, so that both meet the same share of the load.
static constexpr int BaselineTrips = FileBytes / FileTransferThread::BlockBytes;
static constexpr int Rounds = 4;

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

static double seconds(const QElapsedTimer &clock) { return double(clock.nsecsElapsed()) / 1e9; }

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

// Runs one transfer thread against the module as the console's dialogs do: its packets are
// sent on this thread, and every packet from the module is handed to it directly.
static QString runTransfer(hvPacketInterface &link, FileTransferThread *thread)
{
    QEventLoop loop;
    QString error = QStringLiteral("did not end");
    QObject::connect(thread, &FileTransferThread::sendPacket, &link,
        [&link](hvPacket_t packet) { link.transmitPacket(&packet); });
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

static void BM_FileTransfer(benchmark::State &state)
{
    SimModule sim;
    hvPacketInterface link(nullptr, sim.devicePath(), 115200);
    QTemporaryDir local;
    const QString source = local.filePath(QStringLiteral("source.bin"));
    const QString destination = local.filePath(QStringLiteral("out.bin"));
    QFile moduleFile(sim.fileStore().hostPath(QStringLiteral("a:\\bench.bin")));
    QFile localFile(source);
    const QByteArray content = pattern(FileBytes);
    if (!link.openPort() || !moduleFile.open(QIODevice::WriteOnly) || moduleFile.write(content) != FileBytes
        || !localFile.open(QIODevice::WriteOnly) || localFile.write(content) != FileBytes) {
        state.SkipWithError("no port or no files");
        return;
    }
    moduleFile.close();
    localFile.close();
    const hvPacket_t open = filePacket(0, QByteArray("\x02" "a:\\baseline.bin"));
    const hvPacket_t write = filePacket(FileTransferThread::SubWrite, pattern(FileTransferThread::BlockBytes));
    const hvPacket_t close = filePacket(0, QByteArray(1, '\0'));

    double tripsPerSecond = 0, download = 0, upload = 0;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            QElapsedTimer clock;
            if (pingPong(link, open, 1) != 1)
                return state.SkipWithError("the module refused the open");
            clock.start();
            if (pingPong(link, write, BaselineTrips) != BaselineTrips)
                return state.SkipWithError("the module refused a write");
            tripsPerSecond = std::max(tripsPerSecond, BaselineTrips / seconds(clock));
            pingPong(link, close, 1);

            DownloadFileThread downloader(nullptr, QStringLiteral("a:\\bench.bin"), destination);
            clock.start();
            QString error = runTransfer(link, &downloader);
            if (!error.isEmpty())
                return state.SkipWithError(error.toUtf8().constData());
            download = std::max(download, FileBytes / seconds(clock));

            UploadFileThread uploader(nullptr, source, QStringLiteral("a:\\copy.bin"));
            clock.start();
            error = runTransfer(link, &uploader);
            if (!error.isEmpty())
                return state.SkipWithError(error.toUtf8().constData());
            upload = std::max(upload, FileBytes / seconds(clock));
        }
    }
    const double bound = tripsPerSecond * FileTransferThread::BlockBytes;
    state.counters["round_trips_per_s"] = tripsPerSecond;
    state.counters["bound_bytes_per_s"] = bound;
    state.counters["download_bytes_per_s"] = download;
    state.counters["upload_bytes_per_s"] = upload;
    state.counters["download/bound"] = download / bound;
    state.counters["upload/bound"] = upload / bound;
}
BENCHMARK(BM_FileTransfer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qRegisterMetaType<hvPacket_t>("hvPacket_t");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
