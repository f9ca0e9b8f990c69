// The simulator's scenario text: any text either builds a line or gives an error message, never both.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "sim/Scenario.h"

using namespace zet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto line = sim::parseScenario(text, "fuzz.json", error);
    if ((line == nullptr) == error.empty()) std::abort();
    return 0;
}
