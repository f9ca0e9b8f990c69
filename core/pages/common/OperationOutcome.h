#pragma once
// What every operation tells whoever ran it when it ends: the page, zetctl and the tests read these
// fields alike. Each operation's outcome extends it with what is its own (bytes done, a verdict, what was
// read).

#include <cstdint>
#include <string>

#include "core/command/ZET.h"
#include "core/shell/ProjectGlobals.h"
#include "core/shell/UDil.h"

namespace zet {

struct OperationOutcome {
    // Not an aggregate: an outcome is filled in by name, so that a brace list never lands its values in
    // the wrong fields of a derived outcome.
    OperationOutcome() = default;

    // 0 when the operation went through; otherwise the code that ended it: a terminal's or the
    // exchange's result, or the code of a refusal (130 a file, 132 a terminal of another kind, 133 an
    // argument). Its message was shown through the runner.
    std::uint8_t result = kResultOk;
    // The user stopped it: Stop, Cancel or Ctrl-C before its next exchange, or a no to its question
    // before anything was sent. A stopped operation did not succeed, whatever its last exchange gave.
    bool stopped = false;
    // Something was sent to the terminal: it may have changed, or restart.
    bool reachedTerminal = false;
    // The version read before the work failed: the pages stop polling the terminal then.
    bool versionReadFailed = false;

    bool succeeded() const { return result == kResultOk && !stopped; }
};

// An outcome of kind `Outcome` that ended with `result`, nothing else set.
template <class Outcome = OperationOutcome>
Outcome endedWith(std::uint8_t result) {
    Outcome outcome;
    outcome.result = result;
    return outcome;
}

// A list's line: what one terminal of it got.
template <class Line>
Line lineOf(int address, std::uint8_t result) {
    Line line = endedWith<Line>(result);
    line.address = address;
    return line;
}

// The outcome in words, as the lists, the pages and zetctl show it: the cancel text when it was
// stopped, else the result's text.
inline std::string outcomeText(const ProjectGlobals& g, const OperationOutcome& outcome) {
    return outcome.stopped ? std::string(g.text(UDil::sProcessCancelled)) : ResultText(g, outcome.result);
}

}  // namespace zet
