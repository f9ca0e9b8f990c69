// Which device each COM number the technician picks is on: the machine's devices by default,
// replaced entry by entry from the config file and then from ZETTOOLS_PORTS.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/serial/PortList.h"
#include "core/serial/PortMap.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using Entries = std::map<int, std::string>;

// The map works from paths, so the tests that use this helper leave the other device facts at
// their defaults.
SerialDeviceInfo deviceAt(std::string path) {
    SerialDeviceInfo info;
    info.path = std::move(path);
    return info;
}

// Sets ZETTOOLS_PORTS for one test and puts back what was there before.
class PortsVariable {
public:
    explicit PortsVariable(const char* value) {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer be valid once the environment changes. A variable that was not set
        // leaves previous_ empty, which is not the same as one set to "".
        if (const char* old = getenv(kName)) previous_ = old;
        setenv(kName, value, 1);
    }
    ~PortsVariable() {
        // This tests whether the optional holds a value, not whether the string has text: a
        // variable that was set to "" is put back as "" and not removed.
        if (previous_)
            setenv(kName, previous_->c_str(), 1);
        else
            unsetenv(kName);
    }
    // A copy would restore the variable a second time, possibly in the middle of another test.
    PortsVariable(const PortsVariable&) = delete;
    PortsVariable& operator=(const PortsVariable&) = delete;

private:
    static constexpr const char* kName = "ZETTOOLS_PORTS";
    std::optional<std::string> previous_;
};

// ---------------------------------------------------------------------------------------------
// The default map

TEST(PortMapFromDevices, NumbersTheDevicesFromCom1InTheirOrderAndStopsAtCom9) {
    std::vector<SerialDeviceInfo> devices;
    // Eleven devices are two more than COM 1 to 9 can hold. Device i goes to COM i+1, so ttyUSB8
    // is the last one mapped, and ttyUSB9 and ttyUSB10 get no number.
    for (int i = 0; i < 11; ++i) devices.push_back(deviceAt("/dev/ttyUSB" + std::to_string(i)));
    PortMap map = PortMap::fromDevices(devices);
    // This has to be an ASSERT: the next line dereferences begin(), which is undefined on an empty
    // map.
    ASSERT_EQ(map.entries().size(), 9u);
    EXPECT_EQ(map.entries().begin()->first, 1);
    EXPECT_EQ(map.device(1), "/dev/ttyUSB0");
    EXPECT_EQ(map.device(9), "/dev/ttyUSB8");
    EXPECT_EQ(map.device(10), std::nullopt);
}

TEST(PortMapFromDevices, LeavesComNumbersWithoutADeviceUnmapped) {
    PortMap map = PortMap::fromDevices({deviceAt("/dev/ttyACM0")});
    EXPECT_EQ(map.device(1), "/dev/ttyACM0");
    EXPECT_EQ(map.device(2), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// ZETTOOLS_PORTS

struct GoodPorts {
    const char* ports;
    // The whole map after the call, so a case must also list the starting entries that its string
    // does not name.
    Entries expected;  // on top of the starting map {1: /dev/ttyS0, 2: /dev/ttyS1}
};

class ApplyGoodPorts : public ::testing::TestWithParam<GoodPorts> {};

TEST_P(ApplyGoodPorts, ReplacesOnlyTheNamedComNumbers) {
    PortMap map = PortMap::fromDevices({deviceAt("/dev/ttyS0"), deviceAt("/dev/ttyS1")});
    // An empty string from applySpec means success; otherwise it returns the error text.
    EXPECT_EQ(map.applySpec(GetParam().ports), "");
    EXPECT_EQ(map.entries(), GetParam().expected);
}

// The cases fix the accepted spelling. Comma and semicolon both separate entries, COM may be left
// out or written in any case, spaces around the parts are dropped, and empty entries are skipped.
// A number given twice takes the last device, so "1=/dev/a,1=/dev/b" ends with /dev/b.
INSTANTIATE_TEST_SUITE_P(
    PortsValues, ApplyGoodPorts,
    ::testing::Values(
        GoodPorts{"", {{1, "/dev/ttyS0"}, {2, "/dev/ttyS1"}}},
        GoodPorts{"1=/dev/ttyUSB0,COM2=/dev/pts/3", {{1, "/dev/ttyUSB0"}, {2, "/dev/pts/3"}}},
        GoodPorts{"com3=/dev/ttyUSB1; COM 9 = /dev/serial/by-id/usb-FTDI_A1-if00-port0 ",
                 {{1, "/dev/ttyS0"}, {2, "/dev/ttyS1"}, {3, "/dev/ttyUSB1"},
                  {9, "/dev/serial/by-id/usb-FTDI_A1-if00-port0"}}},
        GoodPorts{"cOm4=/dev/ttyACM0,,;", {{1, "/dev/ttyS0"}, {2, "/dev/ttyS1"}, {4, "/dev/ttyACM0"}}},
        GoodPorts{"1=/dev/a,1=/dev/b", {{1, "/dev/b"}, {2, "/dev/ttyS1"}}}));

struct BadPorts {
    const char* ports;
    // The entry as the message quotes it: outer spaces are gone but inner ones stay, so " 4 ==
    // /dev/x " is quoted as "4 == /dev/x".
    const char* badEntry;
};

class ApplyBadPorts : public ::testing::TestWithParam<BadPorts> {};

TEST_P(ApplyBadPorts, NamesTheBadEntryAndLeavesTheMapAsItWas) {
    PortMap map = PortMap::fromDevices({deviceAt("/dev/ttyS0")});
    Entries before = map.entries();
    std::string error = map.applySpec(GetParam().ports);
    // The full text is compared, so a change to the wording of the message in applySpec has to be
    // made here too.
    EXPECT_EQ(error, std::string("ZETTOOLS_PORTS: '") + GetParam().badEntry +
                         "' is not COMn=DEVICE (n from 1 to 9, DEVICE a path such as /dev/ttyUSB0 or tcp://HOST:PORT)");
    EXPECT_EQ(map.entries(), before);
}

// The start map holds only COM 1. In the last case, a COM 2 entry in the result would show that
// the good part had been applied before the bad one was found.
INSTANTIATE_TEST_SUITE_P(
    PortsValues, ApplyBadPorts,
    ::testing::Values(BadPorts{"/dev/ttyUSB0", "/dev/ttyUSB0"},            // no COM number
                      BadPorts{"0=/dev/ttyUSB0", "0=/dev/ttyUSB0"},        // below COM 1
                      BadPorts{"COM10=/dev/ttyUSB0", "COM10=/dev/ttyUSB0"},  // above COM 9
                      BadPorts{"COMX=/dev/ttyUSB0", "COMX=/dev/ttyUSB0"},
                      BadPorts{"PORT1=/dev/ttyUSB0", "PORT1=/dev/ttyUSB0"},
                      BadPorts{"1=", "1="},                                // no device
                      BadPorts{"2=ttyUSB0", "2=ttyUSB0"},                  // not a full path
                      BadPorts{"3=COM3", "3=COM3"},                        // a Windows name out of habit
                      // a good entry before a bad one is not applied either
                      BadPorts{"2=/dev/ttyUSB5, 4 == /dev/x ", "4 == /dev/x"}));

// ---------------------------------------------------------------------------------------------
// Building the map at start-up

class BuildPortMap : public ::testing::Test {
protected:
    // A value from the shell that runs the tests would otherwise reach buildPortMap. SetUp comes
    // before the test body, so a PortsVariable made there finds nothing set, and its destructor
    // removes the variable again.
    void SetUp() override { unsetenv("ZETTOOLS_PORTS"); }
    void TearDown() override { unsetenv("ZETTOOLS_PORTS"); }
};

TEST_F(BuildPortMap, ConfigEntriesReplaceTheDefaultDevices) {
    std::vector<std::string> errors;
    // The default entries depend on the devices of the machine running the test, so they are asked
    // for with an empty config instead of being written out here.
    PortMap defaults = buildPortMap({}, errors);
    PortMap map = buildPortMap({{1, "/dev/pts/7"}, {5, "/dev/ttyUSB3"}}, errors);
    EXPECT_TRUE(errors.empty());

    // Assigning by key covers both situations: COM 5 is added on a machine with fewer than five
    // devices and replaced on one with more.
    Entries expected = defaults.entries();
    expected[1] = "/dev/pts/7";
    expected[5] = "/dev/ttyUSB3";
    EXPECT_EQ(map.entries(), expected);
}

TEST_F(BuildPortMap, ZettoolsPortsReplacesTheConfigEntries) {
    // The variable must be set before buildPortMap is called. It names COM 1 only, so COM 2 has to
    // keep its config entry.
    PortsVariable ports("COM1=/dev/pts/9");
    std::vector<std::string> errors;
    PortMap map = buildPortMap({{1, "/dev/pts/7"}, {2, "/dev/ttyUSB3"}}, errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(map.device(1), "/dev/pts/9");
    EXPECT_EQ(map.device(2), "/dev/ttyUSB3");
}

TEST_F(BuildPortMap, ReportsBadEntriesAndKeepsTheGoodOnes) {
    PortsVariable ports("COM1=/dev/pts/9,COM12=/dev/x");
    std::vector<std::string> errors;
    // Config entries are judged one by one: COM 11 is refused while COM 2 is kept.
    PortMap map = buildPortMap({{2, "/dev/ttyUSB3"}, {11, "/dev/ttyUSB4"}}, errors);
    // The two lines below index the vector, so the count must be right first. The config error
    // comes before the one from the variable.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("COM11=/dev/ttyUSB4"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("ZETTOOLS_PORTS: 'COM12=/dev/x'"), std::string::npos) << errors[1];
    EXPECT_EQ(map.device(2), "/dev/ttyUSB3");
    EXPECT_EQ(map.device(11), std::nullopt);
    // The variable is taken whole or not at all.
    EXPECT_NE(map.device(1), "/dev/pts/9");
}

// The port list: COM numbers in order with udev's facts of their devices (matched by path, by-id name
// or the file a link resolves to), then the devices none reaches.
TEST(PortList, EachComNumberWithItsDeviceFactsThenTheDevicesNoneReaches) {
    test::TempDir dir;
    const auto link = dir.path() / "ttyZET";
    // /dev/null is there without any serial hardware, so a link that really resolves can be tested
    // on any machine.
    std::filesystem::create_symlink("/dev/null", link);
    const SerialDeviceInfo ftdi{"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_A600XYZ-if00-port0", "FTDI",
                                "FT232R USB UART", "A600XYZ", "ftdi_sio"};
    const SerialDeviceInfo nullDevice{"/dev/null", "", "", "", "", ""};
    const SerialDeviceInfo onBoard{"/dev/ttyS0", "", "", "", "", "serial8250"};
    PortMap map;
    map.set(1, ftdi.byId);
    map.set(2, link.string());
    map.set(3, "/dev/ttyUSB7");
    // Three mapped numbers plus one leftover make four entries. The FTDI adapter and /dev/null are
    // reached through COM 1 and COM 2, so only ttyS0 is added at the end, with com 0.
    const std::vector<PortListEntry> list = portList(map, {ftdi, nullDevice, onBoard});

    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].com, 1);
    ASSERT_TRUE(list[0].info);
    EXPECT_EQ(list[0].info->serial, "A600XYZ") << "mapped by its by-id name";
    ASSERT_TRUE(list[1].info) << "a link to a listed device";
    EXPECT_EQ(list[1].info->path, "/dev/null");
    // Facts and presence are separate. COM 1 has facts from the list passed in, yet its line below
    // says "(not present)"; COM 2 has both.
    EXPECT_TRUE(list[1].present);
    EXPECT_FALSE(list[2].info);
    EXPECT_FALSE(list[2].present);
    EXPECT_EQ(list[3].com, 0);
    EXPECT_EQ(list[3].device, "/dev/ttyS0");

    // The by-id name is already the mapped device here, so it is not repeated at the end of the
    // line. The entry `usb` below is mapped by its plain path and does get it appended.
    EXPECT_EQ(portListLine(list[0]),
              "COM1  /dev/serial/by-id/usb-FTDI_FT232R_A600XYZ-if00-port0  (not present)  FTDI FT232R USB UART, serial "
              "A600XYZ");
    EXPECT_EQ(portListLine(list[2]), "COM3  /dev/ttyUSB7  (not present)");
    // Whether /dev/ttyS0 exists differs between machines, so the expected text follows the entry's
    // own flag. The dash is padded to the width of "COM3" to keep the columns aligned.
    EXPECT_EQ(portListLine(list[3]), "-     /dev/ttyS0" + std::string(list[3].present ? "" : "  (not present)"));
    // Filled in by hand so that `present` is true whatever is plugged in.
    PortListEntry usb{4, "/dev/ttyUSB0", true, ftdi};
    EXPECT_EQ(portListLine(usb), "COM4  /dev/ttyUSB0  FTDI FT232R USB UART, serial A600XYZ  " + ftdi.byId);
    SerialDeviceInfo modelOnly;
    // With only a model known, no stray space, comma or "serial" may be left around it.
    modelOnly.model = "CP2102";
    EXPECT_EQ(deviceDescription(modelOnly), "CP2102");
}

}  // namespace
}  // namespace zet
