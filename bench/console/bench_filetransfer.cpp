// Payload throughput of the file download and upload threads through the pseudo-terminal
// against the simulated module's file store, beside a baseline measured in the same run: the
// round trip of one 124-byte write packet and its reply. The transfer is stop-and-wait, so its
// bound is 123 payload bytes per round trip. Short rounds of baseline, download and upload
// alternate; each transfer is set against the mean of the baselines just before and just after
// it, and the median of those ratios counts, so that a load on the machine that comes and goes
// weighs alike on a transfer and on its bound. Target: throughput/bound >= 0.9 both ways.
// Beside it, the time that handing one reply to the transfer takes on the receiving thread (the
// write of the request it sends next excepted), which the line waits for on every round trip.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <vector>

#include "downloadfilethread.h"
#include "hvpacketinterface.h"
#include "simmodule.h"
#include "uploadfilethread.h"

static constexpr int FileBytes = 256 << 10;
// As many round trips as one transfer takes, so that both meet the same share of the load.
static constexpr int BaselineTrips = FileBytes / FileTransferThread::BlockBytes;
static constexpr int Rounds = 15;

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

static double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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

struct HandlerTime
{
    qint64 ns = 0;
    qint64 replies = 0;
};

// Runs one transfer thread against the module as the console's dialogs do: its packets are
// sent on this thread, and every packet from the module is handed to it directly.
static QString runTransfer(hvPacketInterface &link, FileTransferThread *thread, HandlerTime *handler)
{
    QEventLoop loop;
    QString error = QStringLiteral("did not end");
    qint64 writeNs = 0;
    QObject::connect(thread, &FileTransferThread::sendPacket, &link, [&](hvPacket_t packet) {
        QElapsedTimer write;
        write.start();
        link.transmitPacket(&packet);
        writeNs += write.nsecsElapsed();
    });
    const QMetaObject::Connection relay = QObject::connect(
        &link, &hvPacketInterface::recievedPacket, thread,
        [&](hvPacket_t packet) {
            const qint64 writesBefore = writeNs;
            QElapsedTimer clock;
            clock.start();
            thread->recievedPacket(packet);
            handler->ns += clock.nsecsElapsed() - (writeNs - writesBefore);
            ++handler->replies;
        },
        Qt::DirectConnection);
    QObject::connect(thread, &FileTransferThread::complete, &loop, [&](const QString &message) {
        error = message;
        loop.quit();
    });
    thread->start();
    loop.exec();
    thread->wait();
    // The replies to the baseline that follows are not the transfer's.
    QObject::disconnect(relay);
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

    // Bytes per second of the bound; false when the module refused.
    auto baseline = [&](double *bound) {
        QElapsedTimer clock;
        if (pingPong(link, open, 1) != 1)
            return false;
        clock.start();
        const bool written = pingPong(link, write, BaselineTrips) == BaselineTrips;
        *bound = BaselineTrips / seconds(clock) * FileTransferThread::BlockBytes;
        pingPong(link, close, 1);
        return written;
    };
    // Bytes per second of one transfer; an empty result on success.
    HandlerTime handler;
    auto transfer = [&](FileTransferThread *thread, double *speed) {
        QElapsedTimer clock;
        clock.start();
        const QString error = runTransfer(link, thread, &handler);
        *speed = FileBytes / seconds(clock);
        return error;
    };

    std::vector<double> bounds, downloads, uploads, downloadRatios, uploadRatios;
    for (auto _ : state) {
        double before = 0;
        if (!baseline(&before))
            return state.SkipWithError("the module refused the baseline's packets");
        for (int round = 0; round < Rounds; ++round) {
            DownloadFileThread downloader(nullptr, QStringLiteral("a:\\bench.bin"), destination);
            double download = 0;
            QString error = transfer(&downloader, &download);
            UploadFileThread uploader(nullptr, source, QStringLiteral("a:\\copy.bin"));
            double upload = 0;
            if (error.isEmpty())
                error = transfer(&uploader, &upload);
            if (!error.isEmpty())
                return state.SkipWithError(error.toUtf8().constData());
            double after = 0;
            if (!baseline(&after))
                return state.SkipWithError("the module refused the baseline's packets");
            const double bound = (before + after) / 2;
            bounds.push_back(bound);
            downloads.push_back(download);
            uploads.push_back(upload);
            downloadRatios.push_back(download / bound);
            uploadRatios.push_back(upload / bound);
            before = after;
        }
    }
    state.counters["bound_bytes_per_s"] = median(bounds);
    state.counters["download_bytes_per_s"] = median(downloads);
    state.counters["upload_bytes_per_s"] = median(uploads);
    state.counters["download/bound"] = median(downloadRatios);
    state.counters["upload/bound"] = median(uploadRatios);
    state.counters["handler_us_per_reply"] = double(handler.ns) / 1e3 / double(std::max<qint64>(handler.replies, 1));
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
