// The low-level channel's answer decoder: any data part must decode without reading outside it, and
// whatever it reports stays within the channel's own limits.

#include <cstdint>
#include <cstdlib>

#include "core/channel/ChannelTags.h"

using namespace zet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ChannelAnswerFields fields;
    clearAnswerValues(fields.block);
    decodeChannelDataPart(std::span<const std::uint8_t>(data, size), fields);
    // Memory contents never exceed one transfer of 64 bytes.
    if (fields.flashData.size() > 64 || fields.framData.size() > 64) std::abort();
    return 0;
}
