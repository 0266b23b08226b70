// Payload throughput of the command-set frame's upload of both drive folders to the simulated
// module over a pseudo-terminal, beside its bound: one full write request (123 file bytes) per
// round trip, stop and wait, with the round trip of that same request measured in the same run.
// Two sizes: 384 KiB, whose log stays under the packet log's 10000 rows, and 1 MiB, whose
// log crosses them (two rows a block), so that the log's cost at its cap is in the figure.
// Target: upload/bound >= 0.9 for both.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>

#include "commandsetcreationframe.h"
#include "hvpacketinterface.h"
#include "serialportenumerator.h"
#include "simmodule.h"

namespace {

constexpr int WriteBlock = CommandSetCreationFrame::MaxWriteBlock;
constexpr int FileBytes = 64 * 1024;
// The machine is shared: each round measures the bound right before the upload, and the
// median of the rounds is reported.
constexpr int Rounds = 5;
constexpr int BaselineTrips = 1000;

void fillFolder(const QString &folder, int files)
{
    QDir().mkpath(folder + "/sub");
    for (int i = 0; i < files; ++i) {
        QFile file(folder + (i % 2 ? "/sub" : "") + QString("/file%1.bin").arg(i));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(FileBytes, char('a' + i)));
    }
}

// Seconds per round trip of a full write request, stop and wait; 0 when the module fails.
double writeRoundTrip()
{
    SimModule sim;
    hvPacketInterface link(nullptr, sim.devicePath(), 115200, hvPacketInterface::Designer);
    if (!link.openPort())
        return 0;
    hvPacket_t request;
    request.command = 0x27;
    const QByteArray open("\x00\x02" "a:/roundtrip.bin", 18);
    request.data_length = uint8_t(open.size());
    memcpy(request.data, open.constData(), size_t(open.size()));
    hvPacket_t reply;
    if (link.sendAndWait(&request, &reply, 2000) != hvPacketInterface::Reply)
        return 0;

    QElapsedTimer clock;
    clock.start();
    for (int trip = 0; trip < BaselineTrips; ++trip) {
        request.data_length = WriteBlock + 1;
        request.data[0] = 3;
        for (int i = 1; i <= WriteBlock; ++i)
            request.data[i] = uint8_t(i + trip);
        if (link.sendAndWait(&request, &reply, 2000) != hvPacketInterface::Reply)
            return 0;
    }
    return double(clock.nsecsElapsed()) / 1e9 / BaselineTrips;
}

// Seconds for the frame's upload of both folders; 0 when it fails.
double uploadBothFolders(int flashFiles, int cardFiles)
{
    SimModule sim;
    QTemporaryDir root;
    QDir().mkpath(root.filePath("dev"));
    QFile::link(sim.devicePath(), root.filePath("dev/ttyHV0"));
    SerialPortEnumerator::setRootPath(root.path());
    fillFolder(root.filePath("obflash"), flashFiles);
    fillFolder(root.filePath("microsd"), cardFiles);

    QWidget window;
    auto *frame = new CommandSetCreationFrame(nullptr, &window);
    SerialPortEnumerator::setRootPath(QString());
    frame->setStorageDirs(root.filePath("obflash"), root.filePath("microsd"));
    frame->confirmUpload = [](const QString &, const QString &, const StorageInfo &, const StorageInfo &) {
        return true;
    };
    bool failed = false;
    frame->showWarning = [&failed](const QString &, const QString &) { failed = true; };
    auto *ports = frame->findChild<QComboBox *>("portCB");
    ports->setCurrentIndex(ports->findData(root.filePath("dev/ttyHV0")));
    frame->findChild<QPushButton *>("portConnectPB")->click();
    QElapsedTimer settle;
    settle.start();
    while ((sim.frameCount(1) == 0 || frame->isBusy()) && settle.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    QElapsedTimer clock;
    clock.start();
    frame->findChild<QPushButton *>("uploadFilesPB")->click();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    return failed || sim.frameCount(0x27) == 0 ? 0 : seconds;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

// Arguments: the files of 64 KiB in the flash and in the card folder.
static void BM_UploadBesideRoundTrip(benchmark::State &state)
{
    const int flashFiles = int(state.range(0));
    const int cardFiles = int(state.range(1));
    const double payload = double(FileBytes) * (flashFiles + cardFiles);
    QList<double> trips, throughputs, ratios;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            const double trip = writeRoundTrip();
            const double upload = uploadBothFolders(flashFiles, cardFiles);
            if (trip <= 0 || upload <= 0) {
                state.SkipWithError("the simulated module did not answer");
                return;
            }
            const double bound = WriteBlock / trip;
            trips << trip;
            throughputs << payload / upload;
            ratios << (payload / upload) / bound;
        }
    }
    state.counters["round_trip_us"] = median(trips) * 1e6;
    state.counters["bound_bytes_per_s"] = WriteBlock / median(trips);
    state.counters["upload_bytes_per_s"] = median(throughputs);
    state.counters["upload/bound"] = median(ratios);
}
BENCHMARK(BM_UploadBesideRoundTrip)
    ->ArgNames({ "flash", "card" })
    ->Args({ 4, 2 })
    ->Args({ 12, 4 })
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
