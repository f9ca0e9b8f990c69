// The QC error-code file reader: any bytes a user brings as the file (UTF-16 included) give 100 entries
// of exactly 20 bytes, or a refusal with every entry blank, and 100 lines or more are never taken.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/formats/QcErrorCodes.h"

using namespace zet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QcErrorCodeFile file = parseQcErrorCodes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (file.problem == QcFileProblem::None && file.lineCount >= kQcMaxLines) std::abort();
    if (file.problem == QcFileProblem::TooLarge && file.lineCount < kQcMaxLines) std::abort();
    for (const std::string& entry : file.entries) {
        if (entry.size() != kQcEntryLength) std::abort();
        // A refused file leaves every entry blank: nothing of it would be sent.
        if (file.problem != QcFileProblem::None && entry != std::string(kQcEntryLength, ' ')) std::abort();
    }
    return 0;
}
