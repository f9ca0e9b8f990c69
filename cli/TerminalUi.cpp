#include "cli/TerminalUi.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <istream>
#include <ostream>

#include "cli/ExitStatus.h"
#include "core/shell/ControlEscape.h"

namespace zet::cli {

namespace {

constexpr int kBarWidth = 30;
// Without a terminal a line is printed every tenth of the way, so logs stay short.
constexpr int kPlainStepPercent = 10;

std::atomic<int> interrupts{0};

// fetch_add returns the count before this signal: 0 on the first, which is only recorded, and 1 on
// the second, which leaves at once.
void onInterrupt(int) {
    // A second Ctrl-C means "now": nothing more is sent.
    if (interrupts.fetch_add(1) >= 1) _exit(kExitInterrupted);
}

const char* kindWord(DialogKind kind) {
    switch (kind) {
    case DialogKind::Warning: return "warning";
    case DialogKind::Error: return "error";
    case DialogKind::Info:
    case DialogKind::Plain: break;
    }
    return "note";
}

// A text of an operation as printed: its lines (the dialog texts break them with CR) each on a line of
// their own, any other control character escaped, so that a terminal's text inside it cannot drive the
// screen.
std::string lines(const std::string& text) {
    std::string out = escapeControlsButLineBreaks(text);
    for (char& c : out)
        if (c == '\r') c = '\n';
    return out;
}

}  // namespace

void installInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

bool interruptRequested() { return interrupts.load() > 0; }

TerminalUi::Setup terminalSetup(bool assumeYes) {
    // Asking depends on standard input and redrawing on the error stream, so redirecting one
    // leaves the other as it was.
    return {assumeYes, isatty(STDIN_FILENO) == 1, isatty(STDERR_FILENO) == 1};
}

TerminalUi::TerminalUi(const Clock& clock, Setup setup, std::istream& in, std::ostream& err)
    : setup_(setup), in_(in), err_(err), meter_(clock) {
    meter_.start();
}

bool TerminalUi::stopRequested() { return stopped_ || interruptRequested(); }

void TerminalUi::endProgressLine() {
    if (!barShown_) return;
    err_ << "\n" << std::flush;
    barShown_ = false;
}

bool TerminalUi::confirm(const std::string& title, const std::string& text) {
    endProgressLine();
    const std::string question = (title.empty() ? "" : lines(title) + ": ") + lines(text);
    if (setup_.assumeYes) {
        err_ << "zetctl: " << question << " yes (--yes)" << std::endl;
        return true;
    }
    if (!setup_.askOnTerminal) {
        err_ << "zetctl: " << question << " refused: no terminal to ask; --yes answers yes" << std::endl;
        return false;
    }
    err_ << "zetctl: " << question << " [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(in_, answer)) return false;
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "e" || answer == "E" || answer == "evet";
}

void TerminalUi::message(DialogKind kind, const std::string& title, const std::string& text) {
    endProgressLine();
    err_ << "zetctl: " << kindWord(kind) << ": " << (title.empty() ? "" : lines(title) + ": ") << lines(text)
         << std::endl;
}

void TerminalUi::progress(const Progress& p) {
    // Updated before the plain branch can return, so the meter sees every report, printed or not.
    const std::string figures = progressFiguresText(meter_.update(p), "left");
    if (!setup_.redrawProgress) {
        // Integer division groups the percents: 40 to 49 all give 4, and a line is printed only
        // when the group changes.
        const int step = p.percent / kPlainStepPercent;
        if (step == lastPlainPercent_) return;
        lastPlainPercent_ = step;
        err_ << "zetctl: " << p.percent << "%" << (figures.empty() ? "" : "  " + figures) << std::endl;
        return;
    }
    // 50 percent fills 15 of the 30 places. The clamp keeps a percent outside 0 to 100 from making
    // either count negative.
    const int filled = std::max(0, std::min(kBarWidth, p.percent * kBarWidth / 100));
    err_ << "\r\033[K[" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] " << p.percent << "%"
         << (figures.empty() ? "" : "  " + figures) << std::flush;
    barShown_ = true;
}

void TerminalUi::status(const std::string& text) {
    if (text == lastStatus_) return;
    // An operation clears its label when a step ends: nothing to print, but the same text said again
    // (the next terminal's "resetting") is new then.
    if (text.empty()) {
        lastStatus_.clear();
        return;
    }
    lastStatus_ = text;
    endProgressLine();
    err_ << "zetctl: " << lines(text) << std::endl;
}

}  // namespace zet::cli
