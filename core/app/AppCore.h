#pragma once
// The composition root: everything a front end needs to run operations, wired once. zettools, zetctl,
// the page pictures and the test fixtures all start from one AppCore instead of wiring the data home,
// config, port map, clock, shared state, opener, command interface and channel table by hand.

#include <optional>
#include <string>
#include <vector>

#include "core/channel/ZET50LowLevel.h"
#include "core/command/ZET.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/hwtest/KeypadTest.h"
#include "core/pages/monitor/CounterGraph.h"
#include "core/pages/monitor/ModbusTest.h"
#include "core/pages/monitor/RemoteAccess.h"
#include "core/pages/monitor/SimpleMonitor.h"
#include "core/pages/parameters/AndonConfig.h"
#include "core/serial/Clock.h"
#include "core/serial/OneThreadLine.h"
#include "core/serial/PosixSerialLine.h"
#include "core/shell/DesktopState.h"
#include "core/shell/ProjectGlobals.h"

namespace zet {

class AppCore {
public:
    // The machine's clock and serial ports; the data home from the environment (XDG, ZETTOOLS_HOME).
    AppCore();
    // The data home `home` on `clock`: tests and pictures use a temporary folder and a virtual clock.
    AppCore(DataHome home, Clock& clock);
    AppCore(const AppCore&) = delete;
    AppCore& operator=(const AppCore&) = delete;

    // Start-up: creates the data home's folders, reads the config file, builds the port map and picks
    // the language (`lang`, "tr" or "en", wins over the config file's). Returns the problems found, a
    // line each with its control characters escaped, for the front end to show; none of them stops the
    // program.
    std::vector<std::string> start(const std::string& lang = "");
    // The desktop program's start, after start(): reads the state file (zettools.state) and starts the
    // communication page with the port and rate chosen last. A missing or broken file changes nothing;
    // zetctl does not call it.
    void loadDesktopState();

    // Opens ports through `opener` from now on (the simulated line); it must outlive this object.
    void useOpener(SerialOpener& opener) { opener_.target = &opener; }
    // The machine's own ports, for an opener that hands the devices it does not know on.
    SerialOpener& systemPorts() { return systemPorts_; }
    Clock& clock() { return *clock_; }

    // The port operations open: "COM3", "com 3" or "3" choose a COM number of the port map; anything
    // else is a device path, put on COM 0 so that operations opening the port by number reach it.
    // Returns the COM number chosen.
    int choosePort(const std::string& portText);

private:
    // Hands every open to the chosen opener; the command interface and the channel hold this one. Every
    // line it opens is kept to the thread that opened it.
    struct ChosenOpener final : SerialOpener {
        SerialOpener* target = nullptr;
        OpenResult open(const std::string& device, std::uint32_t baud) override {
            OpenResult result = target->open(device, baud);
            if (result.line) result.line = std::make_unique<OneThreadLine>(std::move(result.line));
            return result;
        }
    };

    SystemClock systemClock_;
    Clock* clock_;
    PosixSerialOpener systemPorts_;
    ChosenOpener opener_;

public:
    ProjectGlobals g;
    ZET port;                 // the command interface
    ZET50LowLevel channels;   // the low-level channel table
    MonitorMemory monitor;    // what the simple monitor keeps while the program runs
    KeypadTestMemory keypadTest;  // the key last announced by the keypad test
    CounterGraphSettings counterGraph;  // the counter graph's period, counters and kind
    ModbusMemory modbus;      // the Modbus page's answer buffer and meter model
    RemoteScreen remote;      // the remote-access mirror's screen text and tick counter
    AndonMemory andon;        // the Andon pages' tick counters
    DesktopMemory desktop;    // the desktop program's state file: last port, rate and file folders

    // What an operation runs with here, under the runner `ui`.
    OperationContext operation(UiHooks& ui) { return {port, channels, g, ui}; }
};

// Keeps the port and rate of `g` in `desktop` as the ones chosen last on the communication page (a
// port or rate the page does not offer is not kept); the error text when the state file could not be
// written, else empty.
std::string rememberPortChoice(const ProjectGlobals& g, DesktopMemory& desktop);

// The COM number of "COM3", "com 3" or "3"; nullopt for anything else (a device path).
std::optional<int> comNumberOf(std::string text);

// The COM number a device path typed by hand is put on: COM 1..9 stay with the port map.
constexpr int kTypedDevicePort = 0;

}  // namespace zet
