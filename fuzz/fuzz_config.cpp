// The config file's text: every line is either applied within its limits or reported, and a report
// holds no control character and no byte that is no UTF-8, whatever the file held.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/shell/CodePage1254.h"
#include "core/shell/Config.h"
#include "core/shell/ControlEscape.h"

using namespace zet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Config config = parseConfig(text, "zettools.conf");
    if (config.languageIndex && *config.languageIndex > 1) std::abort();
    for (const auto& [com, device] : config.ports)
        if (com < 1 || com > 9) std::abort();
    if (config.exchangeHeadStartMs &&
        (*config.exchangeHeadStartMs < 0 || *config.exchangeHeadStartMs > kMaxExchangeHeadStartMs))
        std::abort();
    for (const std::string& error : config.errors)
        if (!isValidUtf8(error) || escapeControls(error) != error) std::abort();
    return 0;
}
