#pragma once
// What every operation runs with, passed first: the command interface, the channel table, the shared
// globals and the runner. zettools, zetctl and the tests each build one over their own pieces; it holds
// references only, so it is made where the operation is called and costs nothing to pass.

#include "core/channel/ZET50LowLevel.h"
#include "core/command/ZET.h"
#include "core/shell/ProjectGlobals.h"
#include "core/shell/UiHooks.h"

namespace zet {

struct OperationContext {
    ZET& zet;                 // the command interface
    ZET50LowLevel& channels;  // the low-level channel table
    ProjectGlobals& g;        // the shared state
    UiHooks& ui;              // the runner: questions, messages, progress, Stop

    // The same context with another runner: one of the operation's own that wraps this one.
    OperationContext withUi(UiHooks& other) const { return {zet, channels, g, other}; }
};

}  // namespace zet
