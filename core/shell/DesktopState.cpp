#include "core/shell/DesktopState.h"

#include <charconv>

#include "core/shell/OutputFile.h"
#include "core/shell/SmallFile.h"

namespace zet {

namespace {
constexpr std::string_view kComPortKey = "com-port";
constexpr std::string_view kRateKey = "rate";
constexpr std::string_view kFolderPrefix = "folder.";
constexpr int kHighestComPort = 9;
// The file is the user's own, like the settings.
constexpr mode_t kStateFileMode = 0600;

template <class Number>
std::optional<Number> numberOf(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

bool fitsOnALine(std::string_view text) {
    return !text.empty() && text.find_first_of("\r\n") == std::string_view::npos;
}
}  // namespace

DesktopState parseDesktopState(std::string_view text) {
    DesktopState state;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (key == kComPortKey) {
            if (const auto com = numberOf<int>(value); com && *com >= 1 && *com <= kHighestComPort) state.comPort = com;
        } else if (key == kRateKey) {
            if (const auto rate = numberOf<std::uint32_t>(value); rate && *rate > 0) state.rate = rate;
        } else if (key.starts_with(kFolderPrefix) && key.size() > kFolderPrefix.size() && value.starts_with('/')) {
            state.folders[std::string(key.substr(kFolderPrefix.size()))] = std::string(value);
        }
    }
    return state;
}

std::string formatDesktopState(const DesktopState& state) {
    std::string text;
    if (state.comPort) text += std::string(kComPortKey) + "=" + std::to_string(*state.comPort) + "\n";
    if (state.rate) text += std::string(kRateKey) + "=" + std::to_string(*state.rate) + "\n";
    for (const auto& [kind, folder] : state.folders) {
        if (!fitsOnALine(kind) || kind.find('=') != std::string::npos || !fitsOnALine(folder)) continue;
        text += std::string(kFolderPrefix) + kind + "=" + folder + "\n";
    }
    return text;
}

DesktopState loadDesktopState(const std::filesystem::path& file) {
    const SmallFileText read = readSmallFile(file, kDesktopStateLimit);
    if (!read.problem.empty() || read.missing) return {};
    return parseDesktopState(read.bytes);
}

void DesktopMemory::load() {
    if (!file_.empty()) state_ = loadDesktopState(file_);
}

std::string DesktopMemory::rememberPort(int comPort, std::uint32_t rate) {
    if (state_.comPort == comPort && state_.rate == rate) return {};
    state_.comPort = comPort;
    state_.rate = rate;
    return save();
}

std::string DesktopMemory::rememberFolder(const std::string& kind, const std::string& folder) {
    if (kind.empty() || folder.empty()) return {};
    const auto known = state_.folders.find(kind);
    if (known != state_.folders.end() && known->second == folder) return {};
    state_.folders[kind] = folder;
    return save();
}

std::string DesktopMemory::folder(const std::string& kind) const {
    const auto known = state_.folders.find(kind);
    return known == state_.folders.end() ? std::string() : known->second;
}

std::string DesktopMemory::save() {
    if (file_.empty()) return {};
    return writeWholeFile(file_, formatDesktopState(state_), kStateFileMode);
}

}  // namespace zet
