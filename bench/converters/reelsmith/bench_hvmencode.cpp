// Frame encoding speed (grey, frame bytes, run-length code, self-check and write) for 244x68
// frames, beside the time to decode the same frames from JPEG, which every conversion does
// first. Target: encoding takes at most a tenth of the JPEG decode time (ratio_to_jpeg <= 0.1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "reelsmith/framegeometry.h"
#include "reelsmith/hvmfile.h"

static constexpr int Width = 244;
static constexpr int Height = 68;
static constexpr int Frames = 32;

// A scene that moves: a gradient sky, a ball crossing it and a little sensor noise, as a
// camera clip shows them.
static QImage scene(int k)
{
    QImage picture(Width, Height, QImage::Format_RGB888);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, Height);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(220, 200, 160));
    painter.fillRect(picture.rect(), sky);
    painter.setBrush(QColor(200, 40, 30));
    painter.drawEllipse(QPoint(10 + 7 * k, 34), 18, 18);
    painter.fillRect(0, 50, Width, 18, QColor(60, 120, 50));
    painter.end();
    uint32_t seed = uint32_t(k) * 2654435761u;
    for (int y = 0; y < Height; ++y) {
        uint8_t *p = picture.scanLine(y);
        for (int x = 0; x < 3 * Width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            p[x] = uint8_t(std::min(255, p[x] + int(seed >> 30)));
        }
    }
    return picture;
}

static const std::vector<QByteArray> &jpegFrames()
{
    static std::vector<QByteArray> frames;
    if (frames.empty()) {
        for (int k = 0; k < Frames; ++k) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            scene(k).save(&buffer, "JPEG", 98);
            frames.push_back(bytes);
        }
    }
    return frames;
}

static std::vector<QImage> decodedFrames()
{
    std::vector<QImage> frames;
    for (const QByteArray &jpeg : jpegFrames())
        frames.push_back(QImage::fromData(jpeg, "JPEG").convertToFormat(QImage::Format_RGB888));
    return frames;
}

static double jpegSecondsPerFrame = 0;

static void BM_JpegDecode(benchmark::State &state)
{
    const auto &frames = jpegFrames();
    double seconds = 0;
    int64_t decoded = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const QByteArray &jpeg : frames) {
            QImage picture = QImage::fromData(jpeg, "JPEG");
            benchmark::DoNotOptimize(picture.constBits());
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        decoded += Frames;
    }
    jpegSecondsPerFrame = seconds / double(decoded);
    state.counters["fps"] = benchmark::Counter(double(decoded), benchmark::Counter::kIsRate);
}

static void BM_EncodeFrames(benchmark::State &state)
{
    const std::vector<QImage> pictures = decodedFrames();
    std::vector<uint8_t> bytes(size_t(Width) * Height);
    QByteArray file;
    double seconds = 0;
    int64_t encoded = 0;
    for (auto _ : state) {
        file.clear();
        QBuffer out(&file);
        out.open(QIODevice::WriteOnly);
        HvmWriter writer;
        hvmWriterInit(&writer, Width, Height, hvmFrameTimeCodes[0], false);
        const auto start = std::chrono::steady_clock::now();
        for (const QImage &picture : pictures) {
            QImage frame = picture;
            reelsmith::greyFrame(&frame, false);
            reelsmith::frameBytes(frame, bytes.data());
            if (hvmWriteFrame(&writer, bytes.data(), &out) != HVM_OK || writer.mismatches != 0)
                state.SkipWithError("frame not written cleanly");
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        encoded += Frames;
    }
    state.counters["fps"] = benchmark::Counter(double(encoded), benchmark::Counter::kIsRate);
    state.counters["bytes_per_frame"] = double(file.size()) / Frames;
    if (jpegSecondsPerFrame > 0)
        state.counters["ratio_to_jpeg"] = seconds / double(encoded) / jpegSecondsPerFrame;
}

BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeFrames)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
