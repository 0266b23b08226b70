// Frame encoding speed (grey, frame bytes, run-length code, self-check and write) for 244x68
// frames, beside the time to decode JPEG frames of the same scene, which every conversion does
// first: at the size mplayer hands over for a small video (320x240, the baseline of the target)
// and, for reference, at the output size itself.
// Target: encoding a frame takes at most a tenth of decoding the video's JPEG frame
// (ratio_to_jpeg_320x240 <= 0.1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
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
static QImage scene(int k, int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB888);
    QPainter painter(&picture);
    painter.scale(w / double(Width), h / double(Height));
    QLinearGradient sky(0, 0, 0, Height);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(220, 200, 160));
    painter.fillRect(QRect(0, 0, Width, Height), sky);
    painter.setBrush(QColor(200, 40, 30));
    painter.drawEllipse(QPoint(10 + 7 * k, 34), 18, 18);
    painter.fillRect(0, 50, Width, 18, QColor(60, 120, 50));
    painter.end();
    uint32_t seed = uint32_t(k) * 2654435761u;
    for (int y = 0; y < h; ++y) {
        uint8_t *p = picture.scanLine(y);
        for (int x = 0; x < 3 * w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            p[x] = uint8_t(std::min(255, p[x] + int(seed >> 30)));
        }
    }
    return picture;
}

// JPEG frames as mplayer writes them (quality 98).
static std::vector<QByteArray> jpegFrames(int w, int h)
{
    std::vector<QByteArray> frames;
    for (int k = 0; k < Frames; ++k) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        scene(k, w, h).save(&buffer, "JPEG", 98);
        frames.push_back(bytes);
    }
    return frames;
}

static std::vector<QImage> decodedFrames()
{
    std::vector<QImage> frames;
    for (const QByteArray &jpeg : jpegFrames(Width, Height))
        frames.push_back(QImage::fromData(jpeg, "JPEG").convertToFormat(QImage::Format_RGB32));
    return frames;
}

// Seconds per decoded frame, by frame width, from the decode runs before the encoding run.
static std::map<int, double> jpegSecondsPerFrame;

static void BM_JpegDecode(benchmark::State &state)
{
    const int w = int(state.range(0));
    const auto frames = jpegFrames(w, int(state.range(1)));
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
    jpegSecondsPerFrame[w] = seconds / double(decoded);
    state.counters["fps"] = benchmark::Counter(double(decoded), benchmark::Counter::kIsRate);
}

static void BM_EncodeFrames(benchmark::State &state)
{
    const std::vector<QImage> pictures = decodedFrames();
    std::vector<uint8_t> bytes(size_t(Width) * Height);
    QByteArray file;
    QBuffer out(&file);
    out.open(QIODevice::WriteOnly);
    double seconds = 0;
    int64_t encoded = 0;
    for (auto _ : state) {
        // Written over the same bytes each time, as a file's buffer would be.
        out.seek(0);
        HvmWriter writer;
        hvmWriterInit(&writer, Width, Height, hvmFrameTimeCodes[0], false);
        // The pipeline greys the canvas it has just fitted; copies stand in for those canvases.
        state.PauseTiming();
        std::vector<QImage> canvases;
        for (const QImage &picture : pictures)
            canvases.push_back(picture.copy());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (QImage &frame : canvases) {
            reelsmith::greyFrame(&frame, false);
            reelsmith::frameBytes(frame, bytes.data());
            if (hvmWriteFrame(&writer, bytes.data(), &out) != HVM_OK || writer.mismatches != 0)
                state.SkipWithError("frame not written cleanly");
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        encoded += Frames;
    }
    state.counters["fps"] = benchmark::Counter(double(encoded), benchmark::Counter::kIsRate);
    state.counters["bytes_per_frame"] = double(out.pos()) / Frames;
    for (const auto &[w, decode] : jpegSecondsPerFrame)
        state.counters[w == Width ? "ratio_to_jpeg_244x68" : "ratio_to_jpeg_320x240"] = seconds / double(encoded) / decode;
}

BENCHMARK(BM_JpegDecode)->Args({ 320, 240 })->Args({ Width, Height })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeFrames)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
