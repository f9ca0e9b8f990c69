#pragma once
// The BIOS load of one terminal over the command interface, as the scan list's popup menu and zetctl's
// `bios load --via command` run it, and the wait for the terminal that restarts after a load.
//
// The load shows what it does through the runner: status texts, progress with bytes, its error
// messages. It stops after the current block when the runner reports Stop, and logs its outcome.

#include <cstdint>
#include <filesystem>

#include "core/command/ZET.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/pages/loading/BiosFile.h"
#include "core/serial/Clock.h"
#include "core/shell/UiHooks.h"

namespace zet {

// How a load ended: the failure shown and logged, stopped when Stop ended it between two blocks,
// reachedTerminal when something was sent (the terminal may restart or have changed).
using LoadOutcome = OperationOutcome;

// Loads a BIOS file into the terminal at `address` (it becomes the target address): the file is checked
// for the generation first, then the terminal is restarted, given 100 steps to reset and sent the blocks.
// A failed block asks whether to retry (the auto-retry and abort flags are cleared first); a lost line
// ends the load at once, without asking, with result 160. The 5.0 load logs "Bios Yükle (AğTara)".
LoadOutcome loadBios(const OperationContext& ctx, std::uint8_t address, BiosGeneration generation,
                     const std::filesystem::path& file);

// The wait for a terminal that restarts after a load: 100 steps of `step`, each shown as progress,
// letting the front end handle its input. False when Stop ended it early, or at once when the port's
// device went away or its input floods (no terminal can come back on it).
bool waitForReset(const OperationContext& ctx, Clock::duration step);

// The progress of a load sent in blocks: `done` of `total` blocks in percent, with the bytes.
Progress blockLoadProgress(int done, int total, std::uint64_t bytesDone, std::uint64_t bytesTotal);

// The outcome of a load that could not start because of the port.
LoadOutcome loadPortFailure();

}  // namespace zet
