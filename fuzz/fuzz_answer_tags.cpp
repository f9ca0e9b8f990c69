// The command interface's answer decoder: any data part, as it comes out of a checked frame, must
// decode without reading outside it, and the FIFO record parsers must hold to their sizes.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/command/AnswerTags.h"
#include "core/shell/ProjectGlobals.h"
#include "fuzz/FuzzHome.h"

using namespace zet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static VirtualClock clock;
    static ProjectGlobals g(fuzz::fuzzHome(), clock);
    fuzz::clearLogs(g.home);

    const std::span<const std::uint8_t> bytes(data, size);
    AnswerPrivateState priv;
    std::vector<std::uint8_t> tagsSeen;
    const std::uint8_t result = decodeDataPart(bytes, 5, g, priv, tagsSeen);
    if (result != kDecodeOk && result != kDecodeDamaged) std::abort();

    // The record parsers take a field that starts with its tag byte.
    FifoRecord record;
    const std::size_t used = parseFlexibleFifoRecord(bytes, record);
    if (used > size) std::abort();
    if (size >= 66) parseFixedFifoRecord(bytes.first(66), record);
    return 0;
}
