#include "core/pages/memory/NvramEditor.h"

#include "core/pages/common/TerminalStatus.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/ControlEscape.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr std::size_t kMaxDigits = 3;
constexpr int kMaxByte = 255;

// Only spaces are trimmed: " 07 " gives 7, while "", "-1", "1 2" and "256" give nullopt.
std::optional<std::uint8_t> byteFromEdit(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const std::size_t last = text.find_last_not_of(' ');
    const std::string digits = text.substr(first, last - first + 1);
    // Must come before std::stoi, which throws on text without a number; three plain digits make
    // 999 at most, so it cannot overflow either.
    if (digits.size() > kMaxDigits || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const int value = std::stoi(digits);
    if (value > kMaxByte) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

}  // namespace

std::variant<NvramBytes, std::size_t> nvramBytesFromEdits(const NvramEdits& edits) {
    NvramBytes bytes{};
    for (std::size_t i = 0; i < kNvramBytes; ++i) {
        const std::optional<std::uint8_t> b = byteFromEdit(edits[i]);
        if (!b) return i;
        bytes[i] = *b;
    }
    return bytes;
}

std::string nvramLogDetail(const NvramBytes& bytes) {
    std::string text;
    for (std::uint8_t b : bytes) {
        // Bytes 65, 66, 0, 67 are logged as "AB"; a leading zero byte gives an empty detail.
        if (b == 0) break;
        text.push_back(static_cast<char>(b));
    }
    return escapeControls(utf8FromCp1254(text));
}

NvramReadOutcome readNvramBytes(const OperationContext& ctx, std::uint8_t address) {
    ZET& zet = ctx.zet;
    UiHooks& ui = ctx.ui;
    ProjectGlobals& g = zet.globals();
    // Cleared first: an answer without the bytes must never show the previous terminal's.
    g.result.nvramData.fill(0);
    NvramReadOutcome outcome;
    if (!portReady(zet, ui)) {
        outcome.result = kResultBadStatusComplement;
        return outcome;
    }
    outcome.result = zet.ReadNvram(address);
    if (outcome.result == kResultOk && !zet.lastAnswerCarried(tag::kNvram)) outcome.result = kResultDamagedTag;
    if (outcome.result != kResultOk) {
        ui.message(DialogKind::Error, "", ResultText(g, outcome.result));
        return outcome;
    }
    outcome.bytes = g.result.nvramData;
    return outcome;
}

std::optional<std::uint8_t> writeNvramEdits(const OperationContext& ctx, std::uint8_t address,
                                            const NvramEdits& edits) {
    ZET& zet = ctx.zet;
    UiHooks& ui = ctx.ui;
    ProjectGlobals& g = zet.globals();
    const auto checked = nvramBytesFromEdits(edits);
    if (const std::size_t* bad = std::get_if<std::size_t>(&checked)) {
        ui.message(DialogKind::Error, "", "NVRAM " + std::to_string(*bad) + " " + g.text(UDil::sInvalidValue));
        return std::nullopt;
    }
    if (!ui.confirm("", std::string(g.text(UDil::sDataLossWarning)) + "\r" + g.text(UDil::sConfirmContinue)))
        return std::nullopt;
    if (!portReady(zet, ui)) return kResultBadStatusComplement;
    const NvramBytes& bytes = std::get<NvramBytes>(checked);
    const std::uint8_t r = zet.WriteNvram(address, bytes);
    if (r != kResultOk) ui.message(DialogKind::Error, "", std::to_string(r));
    LogOperation(g, kNvramWriteLogName, address, r, nvramLogDetail(bytes));
    return r;
}

}  // namespace zet
