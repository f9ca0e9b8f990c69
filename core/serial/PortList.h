#pragma once
// The port list a technician reads after plugging in an adapter: every COM number and the device it
// reaches, with what udev knows of that device (the USB vendor, model and serial number, its
// /dev/serial/by-id name), then the serial devices no COM number reaches yet.

#include <optional>
#include <string>
#include <vector>

#include "core/serial/PortMap.h"
#include "core/serial/SerialDevices.h"

namespace zet {

struct PortListEntry {
    int com = 0;          // 1..9; 0 for a device no COM number reaches
    std::string device;   // as the map gives it, or as udev lists it
    bool present = false;  // the device is there now
    std::optional<SerialDeviceInfo> info;  // udev's facts, when udev lists the device
};

// The COM numbers of `map` in order, then the devices of `devices` none of them reaches. A mapped path
// and a listed device are the same when they resolve to the same file (a by-id link, a --link name).
std::vector<PortListEntry> portList(const PortMap& map, const std::vector<SerialDeviceInfo>& devices);

// What udev says of a device: "FTDI FT232R USB UART, serial A600XYZ" (the parts it has); empty for none.
std::string deviceDescription(const SerialDeviceInfo& info);

// One line of the list: "COM1  /dev/ttyUSB0  FTDI FT232R USB UART, serial A600XYZ  /dev/serial/by-id/..."
// ("-" for the COM number of a device none reaches; "(not present)" for a mapped device that is gone).
std::string portListLine(const PortListEntry& entry);

}  // namespace zet
