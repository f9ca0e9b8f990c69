#include "core/pages/monitor/SerialData.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr std::size_t kMaxDigits = 3;
constexpr unsigned kByteValues = 256;

std::string bytesText(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

std::optional<std::vector<std::uint8_t>> parseHashBytes(std::string_view text) {
    if (text.empty() || text.front() != '#') return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
    while (at < text.size()) {
        ++at;  // the "#"
        unsigned value = 0;
        std::size_t digits = 0;
        while (at < text.size() && text[at] != '#') {
            const char c = text[at++];
            if (c < '0' || c > '9' || ++digits > kMaxDigits) return std::nullopt;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        // "#" with nothing after it is no value: it must not go out as a 0.
        if (digits == 0 || value >= kByteValues) return std::nullopt;
        if (bytes.size() < kMaxTypedBytes) bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

std::uint8_t sendTypedBytes(ZET& port, UiHooks& ui, std::uint8_t address, std::string_view text, int portNumber) {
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

SerialFileOutcome sendFileBytes(ZET& port, UiHooks& ui, std::uint8_t address, const std::filesystem::path& file,
                                int portNumber) {
    const ProjectGlobals& g = port.globals();
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(kMaxSentFileBytes);
    if (in) in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in && !in.eof()) {
        ui.message(DialogKind::Error, "", g.text(UDil::sFileCannotOpen));
        return {kResultFileCannotOpen};
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // An empty file goes out as no request at all: the transfer is complete at once.
    SerialFileOutcome outcome;
    std::size_t& done = outcome.bytesSent;
    while (done < bytes.size()) {
        if (ui.stopRequested()) {
            outcome.cancelled = true;
            return outcome;
        }
        const std::size_t n = std::min(kSerialFileBlock, bytes.size() - done);
        outcome.result = port.SendSerialData(address, bytesText(std::span(bytes).subspan(done, n)), portNumber);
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
