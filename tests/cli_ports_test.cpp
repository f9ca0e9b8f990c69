// zetctl ports: the list as lines and as JSON, and its exit status.

#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/commands/PortsCommand.h"

namespace zet {
namespace {

TEST(PortsCommand, PrintsEachPortAsALineOrAJsonObjectAndFailsWhenNoComNumberReachesADevice) {
    const SerialDeviceInfo ftdi{"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_A600XYZ", "FTDI", "FT232R USB UART",
                                "A600XYZ", "ftdi_sio"};
    const std::vector<PortListEntry> list = {{1, "/dev/null", true, std::nullopt}, {0, "/dev/ttyUSB0", false, ftdi}};

    std::ostringstream lines;
    EXPECT_EQ(cli::printPortList(list, false, lines), 0);
    EXPECT_EQ(lines.str(), "COM1  /dev/null\n-     /dev/ttyUSB0  (not present)  FTDI FT232R USB UART, serial A600XYZ  "
                           "/dev/serial/by-id/usb-FTDI_A600XYZ\n");

    std::ostringstream json;
    EXPECT_EQ(cli::printPortList(list, true, json), 0);
    std::istringstream in(json.str());
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(nlohmann::json::parse(first)["com"], 1);
    const auto usb = nlohmann::json::parse(second);
    EXPECT_TRUE(usb["com"].is_null());
    EXPECT_EQ(usb["serial"], "A600XYZ");
    EXPECT_EQ(usb["byId"], "/dev/serial/by-id/usb-FTDI_A600XYZ");
    EXPECT_EQ(usb["present"], false);

    // Nothing a COM number reaches is there: the technician has to plug in or map a port first.
    std::ostringstream none;
    EXPECT_EQ(cli::printPortList({list[1]}, false, none), 1);
    EXPECT_EQ(cli::printPortList({}, false, none), 1);
    EXPECT_NE(none.str().find("no serial ports"), std::string::npos);
}

}  // namespace
}  // namespace zet
