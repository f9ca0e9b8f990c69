// ./run bench_digraph: the DI graph page's work on a long recording. A record file of 1,000,000 data
// lines (one terminal, its five inputs counting up in binary so DI1 changes on every line, counters
// rising) is written once; each iteration then does what opening it on the page does: read the whole
// file, build the graph of the terminal with all five inputs, and paint it once into a 1600 x 900
// image. Counters: seconds per iteration (goal: at most 2) and the peak resident memory of the process
// in MB (goal: at most 300). The Counters/with_marks row draws the counter marks too.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/formats/DifReader.h"
#include "core/formats/DifRecord.h"
#include "core/pages/monitor/DiGraph.h"
#include "paint/DiGraphPaint.h"

namespace {

using namespace zet;

constexpr int kLines = 1'000'000;
constexpr int kAddress = 7;
constexpr int kMsPerLine = 7;
const QSize kChartSize{1600, 900};

std::string recordingPath() { return (std::filesystem::temp_directory_path() / "bench_digraph.dif").string(); }

// Written through a buffered stream: the recording's own writer hands every line to the system,
// which is right for a crash but slow for a million lines made at once.
void writeRecording(const std::string& path) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) throw std::runtime_error("cannot write " + path);
    const std::string header = difHeaderLine(3, {kAddress}) + kDifLineEnd;
    std::fwrite(header.data(), 1, header.size(), out);
    const DateTimeValue start = *encodeDateTime(2026, 12, 16, 8, 0, 0, 0);
    DifTerminalSample sample{kAddress, true, 0, {}};
    for (int i = 0; i < kLines; ++i) {
        const int inputs = i & 0x1F;
        for (int bit = 0; bit < kDifCounters; ++bit)
            if ((inputs & (1 << bit)) && !(sample.inputs & (1 << bit))) ++sample.counters[static_cast<std::size_t>(bit)];
        sample.inputs = inputs;
        const std::string line = difDataLine(start + static_cast<double>(i) * kMsPerLine / 86400000.0, {sample}) + kDifLineEnd;
        std::fwrite(line.data(), 1, line.size(), out);
    }
    const std::string closing = difClosingLine(kLines, std::int64_t{kLines} * kMsPerLine) + kDifLineEnd;
    std::fwrite(closing.data(), 1, closing.size(), out);
    std::fclose(out);
}

double peakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

void OpenAndPaint(benchmark::State& state) {
    const std::string path = recordingPath();
    if (!std::filesystem::exists(path)) writeRecording(path);
    DiOptions options;
    options.counters = state.range(0) != 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        DifReadError error{};
        const DifFile file = readDifFile(path, error);
        const DifTerminal* terminal = file.terminal(kAddress);
        if (error != DifReadError::None || !terminal || terminal->samples.size() != kLines) {
            state.SkipWithError("the recording did not read back");
            return;
        }
        const DiGraph graph = buildDiGraph(file, *terminal, options);
        QImage image(kChartSize, QImage::Format_RGB32);
        {
            QPainter painter(&image);
            paintDiGraph(painter, QRectF(QPointF(0, 0), QSizeF(kChartSize)), {graph, fitAll(graph), 0, {}});
        }
        benchmark::DoNotOptimize(image.constBits());
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    state.counters["seconds"] = seconds;
    state.counters["peak_rss_mb"] = peakResidentMb();
}
BENCHMARK(OpenAndPaint)->ArgName("with_marks")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
