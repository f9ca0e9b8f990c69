// The ZETTOOLS_PORTS text: a bad entry leaves the map as it was, a good one maps only COM 1..9.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/serial/PortMap.h"

using namespace zet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string spec(reinterpret_cast<const char*>(data), size);
    PortMap map;
    map.set(1, "/dev/ttyS0");
    const auto before = map.entries();
    const std::string error = map.applySpec(spec);
    if (!error.empty() && map.entries() != before) std::abort();
    for (const auto& [com, device] : map.entries())
        if (com < PortMap::kFirstCom || com > PortMap::kLastCom) std::abort();
    return 0;
}
