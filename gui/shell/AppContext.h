#pragma once
// What the main window hands to every page: the shared state, the command port, the target list
// page's memory and the way to open the low-level channel.

#include "command/ZET.h"
#include "pages/network/ComPort.h"
#include "pages/network/ZETList.h"
#include "shell/ProjectGlobals.h"

namespace zet {

struct AppContext {
    ProjectGlobals& g;
    ZET& port;                 // the command port; pages open it and close it
    ZETListMemory& listMemory;
    ChannelOpen openChannel;   // empty while the program has no channel; the pages then offer no "Tara"
};

}  // namespace zet
