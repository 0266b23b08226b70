// Exporting the 0x20 to 0xFF range of a 16-pixel (12 point at 96 dpi) font: measuring the cell,
// rendering every glyph and writing the font file into memory, beside a baseline that only draws
// each character once into a white cell with a bare painter. Target: the whole range in under
// 0.2 s of CPU time, that is glyphs_per_s above target_glyphs_per_s.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>

#include "glyphsmith/fontio.h"

using namespace glyphsmith;

static constexpr int First = 0x20;
static constexpr int End = 0x100;
static constexpr int PointSize = 12;
static constexpr double TargetSeconds = 0.2;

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

BENCHMARK(BM_ExportRange)->Unit(benchmark::kMillisecond);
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
