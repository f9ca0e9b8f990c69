#pragma once
// What the main window hands to every page: the shared state, the command port, the target list
// page's memory and the way to open the low-level channel.

#include <functional>
#include <vector>

#include "core/app/AppCore.h"
#include "core/command/ZET.h"
#include "core/channel/ZET50LowLevel.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/network/ComPort.h"
#include "core/pages/network/ZETList.h"
#include "core/serial/SerialDevices.h"
#include "core/shell/ProjectGlobals.h"
#include "gui/shell/LineWorker.h"

namespace zet {

struct AppContext {
    ProjectGlobals& g;
    ZET& port;                 // the command port; pages open it and close it
    ZETListMemory& listMemory;
    ZET50LowLevel& channels;   // the low-level channel table, for the pages that work over it
    ChannelOpen openChannel;   // empty while the program has no channel; the pages then offer no "Tara"
    MonitorMemory& monitor;    // the simple monitor's memory across its openings
    KeypadTestMemory& keypadTest;
    CounterGraphSettings& counterGraph;  // the counter graph pages' settings across their openings
    ModbusMemory& modbus;      // the Modbus page's answer buffer and meter model across its openings
    RemoteScreen& remote;      // the remote-access mirror across its openings
    AndonMemory& andon;        // the Andon pages' tick counters across their openings
    LineWorker& line;          // the line's thread: every exchange of the pages runs there
    // The machine's serial devices as udev lists them, which the communication pages show beside the
    // COM numbers; the tests hand the pages adapters of their own.
    std::function<std::vector<SerialDeviceInfo>()> serialDevices = listSerialDevices;
    // The desktop program's state file (last port and rate); none in the tests that do not ask for it.
    DesktopMemory* desktop = nullptr;

    // What an operation of a page runs with, under the runner `ui`.
    OperationContext operation(UiHooks& ui) const { return {port, channels, g, ui}; }
};

// Opens a channel of `channels`, as the scan communication page does before the commissioning scan.
inline ChannelOpen channelOpenerOf(ZET50LowLevel& channels) {
    return [&channels](int port, int baudIndex) { return channels.OpenChannel(port, baudIndex); };
}

// The pages' view of the program's core, with the channel offered.
inline AppContext contextOf(AppCore& core, ZETListMemory& listMemory, LineWorker& line) {
    AppContext context{core.g,           core.port,       listMemory,        core.channels,
                       channelOpenerOf(core.channels), core.monitor, core.keypadTest, core.counterGraph,
                       core.modbus,      core.remote,     core.andon,        line};
    context.desktop = &core.desktop;
    return context;
}

}  // namespace zet
