#pragma once
// The serial devices of this machine, as udev lists them.

#include <string>
#include <vector>

namespace zet {

struct SerialDeviceInfo {
    std::string path;      // /dev/ttyUSB0
    std::string byId;      // /dev/serial/by-id/usb-FTDI_..., empty when udev gives none
    std::string vendor;    // USB vendor name, or its id
    std::string model;     // USB model name, or its id
    std::string serial;    // USB serial number
    std::string driver;    // ftdi_sio, cdc_acm, serial8250, ...
};

// The serial devices found, in a stable order: USB adapters (ttyUSB*, ttyACM*) by number first,
// then on-board ports (ttyS*) that have a UART behind them. Empty when udev is not available.
std::vector<SerialDeviceInfo> listSerialDevices();

}  // namespace zet
