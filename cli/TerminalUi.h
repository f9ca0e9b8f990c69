#pragma once
// zetctl's runner: what an operation asks or shows, on the terminal. Progress goes to stderr as a bar
// that redraws itself (with bytes per second and time left for transfers) when stderr is a terminal,
// as plain lines otherwise. Questions are asked on the terminal; without one they are refused unless
// --yes answers them. Ctrl-C asks the operation to stop after its current exchange; a second Ctrl-C
// ends the program at once.

#include <iosfwd>
#include <string>

#include "core/serial/Clock.h"
#include "core/shell/ProgressMeter.h"
#include "core/shell/UiHooks.h"

namespace zet::cli {

class TerminalUi final : public UiHooks {
public:
    struct Setup {
        bool assumeYes = false;         // --yes
        bool askOnTerminal = false;     // standard input is a terminal
        bool redrawProgress = false;    // standard error is a terminal
    };
    TerminalUi(const Clock& clock, Setup setup, std::istream& in, std::ostream& err);

    bool confirm(const std::string& title, const std::string& text) override;
    void message(DialogKind kind, const std::string& title, const std::string& text) override;
    void progress(const Progress& progress) override;
    void status(const std::string& text) override;
    // Ctrl-C (or requestStop) since the runner was made.
    bool stopRequested() override;
    void processEvents() override {}
    using UiHooks::progress;

    // What Ctrl-C does, for callers that stop by other means (and the tests).
    void requestStop() { stopped_ = true; }
    // Ends the progress bar's line, so that what is printed next starts on a line of its own.
    void endProgressLine();
    // Whether progress is a bar that redraws itself (stderr is a terminal).
    bool redrawsProgress() const { return setup_.redrawProgress; }

private:
    Setup setup_;
    std::istream& in_;
    std::ostream& err_;
    ProgressMeter meter_;
    bool barShown_ = false;
    int lastPlainPercent_ = -1;
    std::string lastStatus_;
    bool stopped_ = false;
};

// The runner for this process: --yes as given, terminals as the standard streams are.
TerminalUi::Setup terminalSetup(bool assumeYes);

// Ctrl-C: the first asks the running operation to stop (TerminalUi::stopRequested), the second ends
// the program at once with status 130.
void installInterruptHandler();
bool interruptRequested();

}  // namespace zet::cli
