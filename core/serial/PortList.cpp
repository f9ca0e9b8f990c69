/*
 * Joins the COM map with the listed serial devices into one list and formats its entries as text.
 * portList() walks the map first and marks the devices it matches, then adds the unmarked ones
 * with COM number 0, which portListLine() shows as "-".
 */
#include "core/serial/PortList.h"

#include <algorithm>
#include <filesystem>

#include "core/serial/NetworkSerialLine.h"

namespace zet {

namespace {

namespace fs = std::filesystem;

// The file a path resolves to; the path itself when it cannot be resolved (a device that is gone).
std::string resolved(const std::string& path) {
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    return ec ? path : real.string();
}

bool present(const std::string& path) {
    // A server on the network is there as far as this machine can tell before connecting.
    if (isNetworkPortName(path)) return true;
    std::error_code ec;
    return fs::exists(path, ec);
}

bool sameDevice(const std::string& mapped, const SerialDeviceInfo& info) {
    const std::string target = resolved(mapped);
    // Comparing the names as written still matches a device that is gone, whose link no longer
    // resolves. The empty check keeps an empty mapped name from matching a device without a by-id
    // name.
    return mapped == info.path || (!info.byId.empty() && mapped == info.byId) || target == resolved(info.path);
}

}  // namespace

std::vector<PortListEntry> portList(const PortMap& map, const std::vector<SerialDeviceInfo>& devices) {
    std::vector<PortListEntry> list;
    std::vector<bool> reached(devices.size(), false);
    for (const auto& [com, device] : map.entries()) {
        if (com < PortMap::kFirstCom || com > PortMap::kLastCom) continue;
        PortListEntry entry{com, device, present(device), std::nullopt};
        for (std::size_t i = 0; i < devices.size(); ++i) {
            if (!sameDevice(device, devices[i])) continue;
            entry.info = devices[i];
            // Only a mark, so two COM numbers mapped to one device both get its facts, and the
            // device is not listed again below.
            reached[i] = true;
            break;
        }
        list.push_back(std::move(entry));
    }
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (!reached[i]) list.push_back({0, devices[i].path, present(devices[i].path), devices[i]});
    return list;
}

std::string deviceDescription(const SerialDeviceInfo& info) {
    std::string text = info.vendor;
    // Separators depend on what is already there: no vendor, model "X" and serial "7" give "X,
    // serial 7".
    if (!info.model.empty()) text += (text.empty() ? "" : " ") + info.model;
    if (!info.serial.empty()) text += (text.empty() ? "" : ", ") + std::string("serial ") + info.serial;
    return text;
}

std::string portListLine(const PortListEntry& entry) {
    // The dash is padded to four characters, the width of "COM1", so the device column lines up.
    std::string line = entry.com == 0 ? std::string("-   ") : "COM" + std::to_string(entry.com);
    line += "  " + entry.device;
    if (!entry.present) line += "  (not present)";
    if (entry.info) {
        if (const std::string about = deviceDescription(*entry.info); !about.empty()) line += "  " + about;
        if (!entry.info->byId.empty() && entry.info->byId != entry.device) line += "  " + entry.info->byId;
    }
    return line;
}

}  // namespace zet
