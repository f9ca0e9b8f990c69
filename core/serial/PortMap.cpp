#include "core/serial/PortMap.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "core/serial/NetworkSerialLine.h"

namespace zet {

namespace {

constexpr std::string_view kEnvName = "ZETTOOLS_PORTS";

bool isComNumber(int n) { return n >= PortMap::kFirstCom && n <= PortMap::kLastCom; }

std::string_view trim(std::string_view s) {
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool startsWithCom(std::string_view s) {
    return s.size() >= 3 && std::toupper(static_cast<unsigned char>(s[0])) == 'C' &&
           std::toupper(static_cast<unsigned char>(s[1])) == 'O' &&
           std::toupper(static_cast<unsigned char>(s[2])) == 'M';
}

// "3", "COM3", "com3" or "COM 3" -> 3; nullopt for anything else.
std::optional<int> parseComKey(std::string_view key) {
    if (startsWithCom(key)) key = trim(key.substr(3));
    if (key.size() != 1 || !std::isdigit(static_cast<unsigned char>(key[0]))) return std::nullopt;
    int number = key[0] - '0';
    return isComNumber(number) ? std::optional<int>(number) : std::nullopt;
}

// A device must be a full path (a relative one would depend on the folder the program was started
// from, and "COM3" typed out of habit is not a Linux device) or a serial device server on the network
// (tcp://HOST:PORT, rfc2217://HOST:PORT).
bool isDevicePath(std::string_view device) {
    return device.starts_with('/') || parseNetworkPort(std::string(device)).has_value();
}

std::optional<std::pair<int, std::string>> parseEntry(std::string_view entry) {
    auto equals = entry.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    auto number = parseComKey(trim(entry.substr(0, equals)));
    auto device = trim(entry.substr(equals + 1));
    if (!number || !isDevicePath(device)) return std::nullopt;
    return std::pair{*number, std::string(device)};
}

std::string badEntryText(std::string_view source, std::string_view entry) {
    return std::string(source) + ": '" + std::string(entry) +
           "' is not COMn=DEVICE (n from 1 to 9, DEVICE a path such as /dev/ttyUSB0 or tcp://HOST:PORT)";
}

}  // namespace

PortMap PortMap::fromDevices(const std::vector<SerialDeviceInfo>& devices) {
    PortMap map;
    int number = kFirstCom;
    for (const auto& device : devices) {
        if (number > kLastCom) break;
        map.set(number++, device.path);
    }
    return map;
}

void PortMap::set(int comNumber, std::string device) { entries_[comNumber] = std::move(device); }

std::optional<std::string> PortMap::device(int comNumber) const {
    auto found = entries_.find(comNumber);
    if (found == entries_.end()) return std::nullopt;
    return found->second;
}

std::string PortMap::applySpec(const std::string& ports) {
    // All entries are checked before any is applied, so a typo leaves the whole map as it was
    // rather than half changed.
    std::map<int, std::string> parsed;
    std::string_view rest = ports;
    while (!rest.empty()) {
        auto separator = rest.find_first_of(",;");
        auto entry = trim(rest.substr(0, separator));
        rest = separator == std::string_view::npos ? std::string_view{} : rest.substr(separator + 1);
        if (entry.empty()) continue;  // "1=/dev/a," or ",,": nothing meant there
        auto pair = parseEntry(entry);
        if (!pair) return badEntryText(kEnvName, entry);
        parsed[pair->first] = std::move(pair->second);
    }
    for (auto& [number, device] : parsed) set(number, std::move(device));
    return {};
}

PortMap buildPortMap(const std::map<int, std::string>& configEntries, std::vector<std::string>& errors) {
    PortMap map = PortMap::fromDevices(listSerialDevices());
    for (const auto& [number, device] : configEntries) {
        if (isComNumber(number) && isDevicePath(device))
            map.set(number, device);
        else
            errors.push_back(badEntryText("config", "COM" + std::to_string(number) + "=" + device));
    }
    if (const char* ports = std::getenv(std::string(kEnvName).c_str())) {
        std::string error = map.applySpec(ports);
        if (!error.empty()) errors.push_back(std::move(error));
    }
    return map;
}

}  // namespace zet
