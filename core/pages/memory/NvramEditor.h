#pragma once
// A terminal's eight NVRAM bytes (command 108) as eight decimal numbers: read, checked and written.
// The NVRAM page and zetctl's nvram read / nvram write run these.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "core/command/ZET.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/shell/UiHooks.h"

namespace zet {

constexpr std::size_t kNvramBytes = 8;
using NvramBytes = std::array<std::uint8_t, kNvramBytes>;
using NvramEdits = std::array<std::string, kNvramBytes>;

// The operation-log name of a write.
constexpr const char* kNvramWriteLogName = "NVRAM Yaz";

// The eight edits as bytes: each must hold a whole number 0..255 in 1 to 3 decimal digits (blanks
// around it allowed). Otherwise the index (0..7) of the first edit that does not.
std::variant<NvramBytes, std::size_t> nvramBytesFromEdits(const NvramEdits& edits);

// What the log keeps of a write: the bytes as text up to the first zero byte, control characters
// written out visibly (the bytes are the terminal's, not text a technician typed).
std::string nvramLogDetail(const NvramBytes& bytes);

struct NvramReadOutcome : OperationOutcome {
    NvramBytes bytes{};  // valid when result is 0
};

// Reads the eight bytes; a failure (an answer without the bytes included) shows its result text.
NvramReadOutcome readNvramBytes(const OperationContext& ctx, std::uint8_t address);

// Writes the eight edits after checking them (the first bad one is named: "NVRAM 3 Hatalı değer
// girişi") and asking whether to go on; refused input and a "no" send nothing and return nullopt.
// A failing write shows its result code; every write is logged as "NVRAM Yaz".
std::optional<std::uint8_t> writeNvramEdits(const OperationContext& ctx, std::uint8_t address, const NvramEdits& edits);

}  // namespace zet
