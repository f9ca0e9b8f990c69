#pragma once
// Which device each "COM n" (1..9) the technician picks is on this machine.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/serial/SerialDevices.h"

namespace zet {

class PortMap {
public:
    static constexpr int kFirstCom = 1;
    static constexpr int kLastCom = 9;

    // COM 1.. follow the given devices in order (the default map).
    static PortMap fromDevices(const std::vector<SerialDeviceInfo>& devices);

    // Entries given by hand (config file, ZETTOOLS_PORTS) replace the defaults one COM number at a time.
    void set(int comNumber, std::string device);
    // The device of a COM number, or nullopt when none is mapped.
    std::optional<std::string> device(int comNumber) const;
    const std::map<int, std::string>& entries() const { return entries_; }

    // Reads "1=/dev/ttyUSB0,COM2=/dev/pts/3" (ZETTOOLS_PORTS). Returns an error text for a bad entry,
    // leaving the map unchanged; empty on success.
    std::string applySpec(const std::string& spec);

private:
    std::map<int, std::string> entries_;
};

// The default map for this machine, then the config file's entries, then ZETTOOLS_PORTS.
// Errors in the hand-written entries are appended to `errors`.
PortMap buildPortMap(const std::map<int, std::string>& configEntries, std::vector<std::string>& errors);

}  // namespace zet
