// The #-syntax a technician types for bytes to send: any text gives at most 100 bytes or a refusal, and the
// bytes it gives, written back as "#value" each, give the same bytes again.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/pages/monitor/SerialData.h"

using namespace zet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = parseHashBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!bytes) return 0;
    if (bytes->size() > kMaxTypedBytes) std::abort();
    std::string again;
    for (const std::uint8_t b : *bytes) again += "#" + std::to_string(b);
    if (parseHashBytes(again) != bytes) std::abort();
    return 0;
}
