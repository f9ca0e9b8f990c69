#include "core/pages/monitor/SerialData.h"

#include <algorithm>
#include <string>

#include "core/shell/SmallFile.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr std::size_t kMaxDigits = 3;
constexpr unsigned kByteValues = 256;

// Built from the range, so zero bytes inside the data are kept.
std::string bytesText(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

std::optional<std::vector<std::uint8_t>> parseHashBytes(std::string_view text) {
    if (text.empty() || text.front() != '#') return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
    // Each round starts on a "#", because the inner loop stops only there or at the end of the
    // text.
    while (at < text.size()) {
        ++at;  // the "#"
        unsigned value = 0;
        std::size_t digits = 0;
        while (at < text.size() && text[at] != '#') {
            const char c = text[at++];
            // A fourth digit refuses the text even when the value is small ("#0065"). It also
            // keeps value at 999 or less, so it cannot overflow.
            if (c < '0' || c > '9' || ++digits > kMaxDigits) return std::nullopt;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        // "#" with nothing after it is no value: it must not go out as a 0.
        if (digits == 0 || value >= kByteValues) return std::nullopt;
        // Values past the limit are dropped but still checked: a malformed one after the hundredth
        // refuses the whole text.
        if (bytes.size() < kMaxTypedBytes) bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

std::uint8_t sendTypedBytes(const OperationContext& ctx, std::uint8_t address, std::string_view text, int portNumber) {
    ZET& port = ctx.zet;
    UiHooks& ui = ctx.ui;
    const ProjectGlobals& g = port.globals();
    const auto bytes = parseHashBytes(text);
    if (!bytes) {
        ui.message(DialogKind::Error, "", g.text(UDil::sInvalidValue));
        return kResultIncorrectInput;
    }
    const std::uint8_t result = port.SendSerialData(address, bytesText(*bytes), portNumber);
    if (result == kResultOk)
        ui.message(DialogKind::Info, "", g.text(UDil::sSerialDataSent));
    else
        ui.message(DialogKind::Error, "", ResultText(g, result));
    return result;
}

SerialFileOutcome sendFileBytes(const OperationContext& ctx, std::uint8_t address, const std::filesystem::path& file,
                                int portNumber) {
    ZET& port = ctx.zet;
    UiHooks& ui = ctx.ui;
    const ProjectGlobals& g = port.globals();
    // A longer file is refused whole, as every loader refuses one: sending its start only would
    // report a transfer as done that was not.
    const SmallFileText read = readSmallFile(file, kMaxSentFileBytes);
    if (read.fault.any()) {
        ui.message(DialogKind::Error, "", fileRefusalText(read.fault, file, g.languageIndex));
        return endedWith<SerialFileOutcome>(read.fault.fault == FileFault::TooLarge ? kResultFileTooLarge : kResultFileCannotOpen);
    }
    const std::string& bytes = read.bytes;
    // An empty file goes out as no request at all: the transfer is complete at once.
    SerialFileOutcome outcome;
    std::size_t& done = outcome.bytesSent;
    while (done < bytes.size()) {
        if (ui.stopRequested()) {
            outcome.stopped = true;
            return outcome;
        }
        const std::size_t n = std::min(kSerialFileBlock, bytes.size() - done);
        outcome.result = port.SendSerialData(address, bytes.substr(done, n), portNumber);
        if (outcome.result != kResultOk) {
            ui.message(DialogKind::Error, "", ResultText(g, outcome.result));
            return outcome;
        }
        done += n;
        ui.progress(Progress{static_cast<int>(done * 100 / bytes.size()), done, bytes.size()});
        ui.processEvents();
    }
    ui.message(DialogKind::Info, "", g.text(UDil::sSerialDataSent));
    return outcome;
}

}  // namespace zet
