// The record file reader and the DI graph built from what it read: any bytes give a file (corrupted
// or not) and a graph, never a crash, and every sample and change the graph keeps points at a line
// the file holds.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/formats/DifReader.h"
#include "core/pages/monitor/DiGraph.h"

using namespace zet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DifFile file = parseDifText(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const DifTerminal& terminal : file.terminals) {
        if (terminal.samples.size() > file.times.size()) std::abort();
        DiOptions options;
        options.counters = true;
        options.zet21 = size % 2 == 1;
        const DiGraph graph = buildDiGraph(file, terminal, options);
        for (const DiTrace& trace : graph.traces) {
            for (std::uint32_t line : trace.changes)
                if (line >= file.times.size()) std::abort();
            if (!trace.empty() && (wavePoints(graph, trace).size() != 2 * trace.changes.size() ||
                                   durationLabels(graph, trace, static_cast<int>(size % kDiUnitCount)).size() !=
                                       trace.changes.size() + 1))
                std::abort();
            counterLabels(graph, trace);
        }
    }
    return 0;
}
