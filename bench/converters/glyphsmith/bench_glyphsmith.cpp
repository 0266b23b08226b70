// Exporting the 0x20 to 0xFF range of a 16-pixel (12 point at 96 dpi) font: measuring the cell,
// rendering every glyph and writing the font file into memory, beside a baseline that only draws
// each character once into a white cell with a bare painter. Target: the whole range in under
// 0.2 s of CPU time, that is glyphs_per_s above target_glyphs_per_s.
//
// Saving a font of the whole 16-bit range (one small record per character) to the disk, beside a
// baseline that makes the same bytes in memory and writes them to a file at once, synced as the
// save is. Target: save_over_bytes_once below target_ratio.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <unistd.h>

#include "glyphsmith/fontio.h"

using namespace glyphsmith;

static constexpr int First = 0x20;
static constexpr int End = 0x100;
static constexpr int PointSize = 12;
static constexpr double TargetSeconds = 0.2;
static constexpr int FullRangePointSize = 6;
static constexpr double TargetSaveRatio = 1.5;

static QFont benchFont()
{
    const int id = QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    return QFont(QFontDatabase::applicationFontFamilies(id).value(0), PointSize);
}

static void report(benchmark::State &state)
{
    const double glyphs = double(End - First) * double(state.iterations());
    state.counters["glyphs_per_s"] = benchmark::Counter(glyphs, benchmark::Counter::kIsRate);
    // The rate at which the whole range takes exactly the target time.
    state.counters["target_glyphs_per_s"] = double(End - First) / TargetSeconds;
}

static void BM_ExportRange(benchmark::State &state)
{
    FontSettings s;
    s.font = benchFont();
    s.pointSize = PointSize;
    s.firstChar = First;
    s.endChar = End;
    s.antialias = true;
    s.mergeAA = true;
    s.darken = true;
    s.proportional = true;
    for (auto _ : state) {
        const QSize cell = measureCell(s.font, PointSize, First, End, true);
        s.cellWidth = cell.width();
        s.cellHeight = cell.height();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString error;
        if (!writeFontFile(&buffer, s, nullptr, &error))
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(buffer.data().constData());
    }
    report(state);
}

static void BM_DrawTextBaseline(benchmark::State &state)
{
    const QFont font = benchFont();
    QImage cell(16, 19, QImage::Format_RGB32);
    for (auto _ : state) {
        for (int code = First; code < End; ++code) {
            cell.fill(Qt::white);
            QPainter painter(&cell);
            painter.setFont(font);
            painter.drawText(QRectF(0, 0, cell.width(), cell.height()), Qt::AlignLeft | Qt::AlignTop,
                             QString(QChar(char16_t(code))));
        }
        benchmark::DoNotOptimize(cell.constBits());
    }
    report(state);
}

static void BM_SaveFullRange(benchmark::State &state)
{
    FontSettings s;
    s.font = benchFont();
    s.font.setPointSize(FullRangePointSize);
    s.pointSize = FullRangePointSize;
    s.firstChar = 0;
    s.endChar = GlyphSlotCount;
    s.antialias = true;
    const QSize cell = measureCell(s.font, FullRangePointSize, s.firstChar, s.endChar, true);
    s.cellWidth = cell.width();
    s.cellHeight = cell.height();
    QTemporaryDir dir;
    using Clock = std::chrono::steady_clock;
    double saveSeconds = 0;
    double onceSeconds = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        QString error;
        const auto start = Clock::now();
        if (!saveFontFile(dir.filePath(QStringLiteral("saved.hvf")), s, nullptr, &error))
            state.SkipWithError(qPrintable(error));
        const auto saved = Clock::now();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!writeFontFile(&buffer, s, nullptr, &error))
            state.SkipWithError(qPrintable(error));
        QFile once(dir.filePath(QStringLiteral("once.hvf")));
        if (!once.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
            || once.write(buffer.data()) != buffer.size() || ::fsync(once.handle()) != 0)
            state.SkipWithError("the baseline could not write its file");
        once.close();
        const auto written = Clock::now();
        saveSeconds += std::chrono::duration<double>(saved - start).count();
        onceSeconds += std::chrono::duration<double>(written - saved).count();
        bytes = buffer.size();
    }
    state.counters["file_bytes"] = double(bytes);
    state.counters["save_over_bytes_once"] = onceSeconds > 0 ? saveSeconds / onceSeconds : 0;
    state.counters["target_ratio"] = TargetSaveRatio;
}

BENCHMARK(BM_ExportRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFullRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTextBaseline)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
