#pragma once
// The bench of the operation tests: a simulated line behind COM 1 at 115,200 bit/s on a virtual clock,
// the program's globals with their data home in a fresh folder, the command interface on that line and
// a scripted runner. Each test adds the terminals it needs to `line`.

#include <gtest/gtest.h>

#include "core/channel/ZET50LowLevel.h"
#include "core/command/ZET.h"
#include "core/serial/Clock.h"
#include "core/shell/ProjectGlobals.h"
#include "sim/SimSerialLine.h"
#include "support/ScriptedUi.h"
#include "support/TestSupport.h"

namespace zet::test {

class SimPortTest : public ::testing::Test {
protected:
    SimPortTest() {
        g.portMap.set(1, sim::kSimulatedDevice);
        g.comPortNumber = 1;
        g.baudIndex = kBaudIndex115200;
    }

    TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    sim::SimLine line;
    sim::SimOpener opener{line, clock};
    ZET port{g, opener};
    ZET50LowLevel channels{g, opener};  // for the operations' context; the command tests leave it closed
    ScriptedUi ui;
};

}  // namespace zet::test
