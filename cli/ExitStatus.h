#pragma once
// zetctl's exit statuses, the same for every command.

namespace zet::cli {

enum ExitStatus : int {
    kExitOk = 0,            // the command did what it was asked on every terminal
    kExitFailed = 1,        // a terminal failed or was stopped, a port did not open, a file could not be written
    kExitUsage = 2,         // a command line that cannot be understood; nothing was sent
    kExitInterrupted = 130  // a second Ctrl-C ended zetctl at once
};

}  // namespace zet::cli
