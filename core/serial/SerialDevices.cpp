#include "core/serial/SerialDevices.h"

#include <libudev.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>

namespace zet {

namespace {

struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
using UdevPtr = std::unique_ptr<udev, UdevDeleter>;
using EnumeratePtr = std::unique_ptr<udev_enumerate, UdevDeleter>;
using DevicePtr = std::unique_ptr<udev_device, UdevDeleter>;

// The order the technician sees COM numbers in: USB adapters first (they are what a service
// laptop uses), then the machine's own ports.
enum class Family { UsbSerial, UsbModem, OnBoard };

std::optional<Family> familyOf(std::string_view name) {
    if (name.starts_with("ttyUSB")) return Family::UsbSerial;
    if (name.starts_with("ttyACM")) return Family::UsbModem;
    if (name.starts_with("ttyS")) return Family::OnBoard;
    return std::nullopt;
}

// The number at the end of the name, so ttyUSB10 comes after ttyUSB9.
int numberOf(std::string_view name) {
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    int number = 0;
    std::from_chars(name.data() + digits, name.data() + name.size(), number);
    return number;
}

std::string text(const char* value) { return value ? value : ""; }

std::string property(udev_device* device, const char* key) {
    return text(udev_device_get_property_value(device, key));
}

std::string firstOf(udev_device* device, const char* preferred, const char* fallback) {
    std::string value = property(device, preferred);
    return value.empty() ? property(device, fallback) : value;
}

// The /dev/serial/by-id name stays the same for one adapter whichever USB socket it is in.
std::string byIdLink(udev_device* device) {
    std::istringstream links(property(device, "DEVLINKS"));
    std::string link;
    while (links >> link)
        if (link.starts_with("/dev/serial/by-id/")) return link;
    return {};
}

// The kernel makes ttyS0..ttyS31 whether or not a UART is there; type 0 means none is.
bool hasUart(udev_device* device) {
    const char* type = udev_device_get_sysattr_value(device, "type");
    return type && std::string_view(type) != "0";
}

struct Found {
    Family family;
    int number;
    SerialDeviceInfo info;
};

std::optional<Found> describe(udev_device* device) {
    std::string name = text(udev_device_get_sysname(device));
    std::string path = text(udev_device_get_devnode(device));
    auto family = familyOf(name);
    // Without a parent the tty is virtual (consoles, ptmx): no line behind it.
    udev_device* parent = udev_device_get_parent(device);
    if (!family || path.empty() || !parent) return std::nullopt;
    if (*family == Family::OnBoard && !hasUart(device)) return std::nullopt;

    SerialDeviceInfo info;
    info.path = path;
    info.byId = byIdLink(device);
    info.vendor = firstOf(device, "ID_VENDOR_FROM_DATABASE", "ID_VENDOR");
    info.model = firstOf(device, "ID_MODEL_FROM_DATABASE", "ID_MODEL");
    info.serial = property(device, "ID_SERIAL_SHORT");
    info.driver = property(device, "ID_USB_DRIVER");
    if (info.driver.empty()) info.driver = text(udev_device_get_driver(parent));
    return Found{*family, numberOf(name), std::move(info)};
}

}  // namespace

std::vector<SerialDeviceInfo> listSerialDevices() {
    // Any step may fail where udev is absent (containers, chroots): that is an empty list.
    UdevPtr context(udev_new());
    if (!context) return {};
    EnumeratePtr enumerate(udev_enumerate_new(context.get()));
    if (!enumerate) return {};
    udev_enumerate_add_match_subsystem(enumerate.get(), "tty");
    if (udev_enumerate_scan_devices(enumerate.get()) < 0) return {};

    std::vector<Found> found;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
        DevicePtr device(udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!device) continue;
        if (auto described = describe(device.get())) found.push_back(std::move(*described));
    }

    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.family != b.family) return a.family < b.family;
        if (a.number != b.number) return a.number < b.number;
        return a.info.path < b.info.path;
    });
    std::vector<SerialDeviceInfo> devices;
    for (auto& f : found) devices.push_back(std::move(f.info));
    return devices;
}

}  // namespace zet
