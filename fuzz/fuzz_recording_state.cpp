// The state file a recording keeps beside its record file (what to put back on each terminal): any
// bytes are a state or refused with a reason; a state taken is written back as the same text.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/pages/monitor/RecordingState.h"

using namespace zet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto state = parseRecordingState(text, error);
    if (!state) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const RecordingTerminal& t : state->terminals)
        if (t.address < 1 || t.address > 255 || !t.changed()) std::abort();
    const std::string written = recordingStateText(state->port, state->addresses, state->terminals);
    std::string again;
    const auto reread = parseRecordingState(written, again);
    if (!reread || recordingStateText(reread->port, reread->addresses, reread->terminals) != written) std::abort();
    return 0;
}
