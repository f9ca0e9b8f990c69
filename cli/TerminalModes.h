#pragma once
// A terminal's modes changed for a while (the echo off while a password is typed, raw keys while the
// remote mirror runs) and put back when the guard ends, whatever way: return, exception, or one of
// SIGINT, SIGTERM, SIGHUP and SIGQUIT, whose handler puts the modes back, writes the guard's text
// and then lets the signal do what it always does. One guard at a time.

#include <termios.h>

#include <csignal>
#include <cstddef>
#include <iterator>

namespace zet::cli {

class TerminalModeGuard {
public:
    // `change` edits a copy of the modes `fd` has now. `signalText` (a string literal, or null) goes to
    // `signalTextFd` when a signal ends the program meanwhile: a new line, the cursor shown again.
    TerminalModeGuard(int fd, void (*change)(termios&), const char* signalText, int signalTextFd);
    ~TerminalModeGuard();
    TerminalModeGuard(const TerminalModeGuard&) = delete;
    TerminalModeGuard& operator=(const TerminalModeGuard&) = delete;

    // Whether the changed modes are in force.
    bool on() const { return on_; }

    static constexpr int kRestoringSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

private:
    int fd_;
    bool saved_ = false;
    bool on_ = false;
    struct sigaction previous_[std::size(kRestoringSignals)] {};
};

// The keys of the terminal `fd` straight to the program (Ctrl-C included, as a byte), no echo, no waiting
// for a line, and the cursor of standard output hidden, while it lives; everything back when it ends,
// whatever way. The live views (remote, monitor) read their keys so.
class RawKeys {
public:
    explicit RawKeys(int fd);
    ~RawKeys();
    RawKeys(const RawKeys&) = delete;
    RawKeys& operator=(const RawKeys&) = delete;
    bool on() const { return guard_.on(); }

private:
    TerminalModeGuard guard_;
};

}  // namespace zet::cli
