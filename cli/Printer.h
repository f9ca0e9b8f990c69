#pragma once
// Where a command's words go: its results on `out` (text, or a JSON object a line with --json), its
// own lines and problems on `err`. The dispatcher prints each terminal's outcome of a per-terminal
// command here; a whole-line command prints through it itself.

#include <iosfwd>
#include <string>

#include "cli/Command.h"

namespace zet::cli {

struct Printer {
    std::ostream& out;
    std::ostream& err;
    bool json = false;

    // One terminal's outcome over the command interface: the verdict line and every field the last
    // answer set and the command read (or one JSON object).
    void outcome(const std::string& command, int address, const Outcome& outcome, const ZET& zet,
                 const ProjectGlobals& g) const;
    // One terminal's outcome over the low-level channel: its channel status and the fields read.
    void channelOutcome(const std::string& command, int address, const Outcome& outcome) const;
    // "zetctl COMMAND: TEXT" on `err`, after any progress line of `ui`; control characters in `text` (a
    // terminal's identity in it) are escaped.
    void say(UiHooks& ui, const std::string& command, const std::string& text) const;
};

// Ends the progress line of zetctl's runner, so that what is printed next starts on a line of its own
// (nothing for another runner).
void endProgressLine(UiHooks& ui);
// Whether the runner's progress is a bar that redraws itself (stderr is a terminal).
bool redrawsProgress(const UiHooks& ui);

// The printer's `say` on standard error, for a per-terminal command (it has no printer of its own).
void say(UiHooks& ui, const std::string& command, const std::string& text);

}  // namespace zet::cli
