/*
 * Changes a terminal's modes for the lifetime of an object and puts them back in the destructor or
 * in a signal handler. A handler takes no arguments of its own, so the guard leaves the saved
 * modes and closing text in file-level variables for it. RawKeys builds on the guard and adds
 * hiding the cursor.
 */
#include "cli/TerminalModes.h"

#include <unistd.h>

#include <cstring>

namespace zet::cli {

namespace {

// What the signal handler needs: set while a guard lives.
volatile sig_atomic_t guardedFd = -1;
struct termios savedModes {};
const char* signalText = nullptr;
int signalTextFd = -1;

// Only async-signal-safe calls here.
void restoreAndReraise(int signal) {
    if (guardedFd >= 0) {
        tcsetattr(guardedFd, TCSANOW, &savedModes);
        if (signalText) [[maybe_unused]] const auto written = write(signalTextFd, signalText, std::strlen(signalText));
    }
    ::signal(signal, SIG_DFL);
    // The signal is blocked while its handler runs, so the default action takes effect once this
    // returns.
    raise(signal);
}

}  // namespace

TerminalModeGuard::TerminalModeGuard(int fd, void (*change)(termios&), const char* text, int textFd) : fd_(fd) {
    if (tcgetattr(fd_, &savedModes) != 0) return;
    saved_ = true;
    signalText = text;
    signalTextFd = textFd;
    struct sigaction action {};
    action.sa_handler = restoreAndReraise;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i) sigaction(kRestoringSignals[i], &action, &previous_[i]);
    struct termios changed = savedModes;
    change(changed);
    // Set once savedModes is filled and before the modes change, so a signal in between already
    // finds modes to restore.
    guardedFd = fd_;
    on_ = tcsetattr(fd_, TCSAFLUSH, &changed) == 0;
}

TerminalModeGuard::~TerminalModeGuard() {
    if (!saved_) return;
    tcsetattr(fd_, TCSANOW, &savedModes);
    guardedFd = -1;
    for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i) sigaction(kRestoringSignals[i], &previous_[i], nullptr);
}

namespace {

constexpr char kShowCursor[] = "\033[?25h\n";
constexpr char kHideCursor[] = "\033[?25l";

void makeRaw(termios& modes) {
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    // With both at 0, read returns at once even when no key is waiting.
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
}

void writeText(const char* text) { [[maybe_unused]] const auto written = write(STDOUT_FILENO, text, std::strlen(text)); }

}  // namespace

RawKeys::RawKeys(int fd) : guard_(fd, makeRaw, kShowCursor, STDOUT_FILENO) {
    if (guard_.on()) writeText(kHideCursor);
}

RawKeys::~RawKeys() {
    if (guard_.on()) writeText(kShowCursor);
}

}  // namespace zet::cli
