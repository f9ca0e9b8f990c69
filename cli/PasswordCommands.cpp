// zetctl flash erase and password set: the sector page's erase on one terminal, and the password page's
// list. The password is never an argument (it would stay in the shell's history and in every process
// listing): it is typed twice without echo on the terminal, or read as one line from standard input with
// --password-stdin. It is checked before the port is opened; a bad one sends nothing.

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <iostream>
#include <iterator>
#include <ostream>

#include "cli/AddressList.h"
#include "cli/Commands.h"
#include "cli/ListRun.h"
#include "cli/TerminalModes.h"
#include "core/pages/memory/FlashPassword.h"
#include "core/pages/memory/SectorErase.h"

namespace zet::cli {

namespace {

constexpr int kExitFailed = 1;
constexpr const char* kListUsage = "terminal addresses 1..255: 5, 1,3,5-9";

// --- Reading the password without echo ---

// The echo off while the password is typed; the Enter key still moves to the next line.
void hideTyping(termios& modes) {
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    modes.c_lflag |= ECHONL;
}

// One line from `fd`, without its line end; false at the end of the input before a line end (an empty
// input) or on a read error.
bool readLine(int fd, std::string& line) {
    line.clear();
    char c = 0;
    for (;;) {
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return !line.empty();
        if (c == '\n') break;
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

void wipe(std::string& text) {
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

const char* const kPasswordRule = "the password is 1 to 8 decimal digits";

// --- The commands ---

struct EraseArgs {
    int first = 0;
    int last = 0;
};

struct PasswordArgs {
    bool fromStdin = false;
    // Held from the check before the port opens until the list has run; wiped then.
    std::string password;
};

std::string eraseProblem(const std::string& addressText, const EraseArgs& a) {
    std::vector<std::uint8_t> addresses;
    std::string error;
    if (!parseAddressList(addressText, addresses, error)) return error;
    if (addresses.size() != 1) return "the erase runs on one terminal; give one address, not the list " + addressText;
    if (addresses[0] == 0) return "address 0 is no terminal; give one address 1..255";
    if (a.first == 0 || a.last == 0)
        return "sector 0 holds the terminal password and is not erased here (password set writes it)";
    if (a.first < kFirstErasableSector || a.last > kLastFlashSector || a.first > kLastFlashSector)
        return "sectors are numbered " + std::to_string(kFirstErasableSector) + ".." + std::to_string(kLastFlashSector);
    if (a.last < a.first)
        return "the last sector (" + std::to_string(a.last) + ") is below the first (" + std::to_string(a.first) + ")";
    return "";
}

}  // namespace

std::string readNewPassword(bool fromStdin, int inFd, std::ostream& prompt, std::string& password) {
    wipe(password);
    if (fromStdin) {
        if (!readLine(inFd, password)) return "--password-stdin: no line on standard input; " + std::string(kPasswordRule);
        if (!isValidPassword(password)) {
            wipe(password);
            return "--password-stdin: " + std::string(kPasswordRule);
        }
        return "";
    }
    if (isatty(inFd) != 1)
        return "the password is typed twice on a terminal; from a script give it as one line on standard input "
               "with --password-stdin";
    std::string again;
    bool read = false;
    {
        const TerminalModeGuard hidden(inFd, hideTyping, "\n", STDERR_FILENO);
        if (!hidden.on()) return "cannot switch the terminal's echo off; give the password with --password-stdin";
        prompt << "New password (1 to 8 digits): " << std::flush;
        read = readLine(inFd, password);
        if (read) {
            prompt << "Again: " << std::flush;
            read = readLine(inFd, again);
        }
    }
    std::string problem;
    if (!read)
        problem = "no password typed; nothing sent";
    else if (password != again)
        problem = "the two entries differ; nothing sent";
    else if (!isValidPassword(password))
        problem = kPasswordRule;
    wipe(again);
    if (!problem.empty()) wipe(password);
    return problem;
}

void addSectorAndPasswordCommands(CLI::App& app, CommandSet& set) {
    CLI::App* flash = commandGroup(app, "flash", "the terminal's flash memory");
    auto eraseArgs = std::make_shared<EraseArgs>();
    auto erase = std::make_unique<Command>();
    erase->name = "flash erase";
    erase->sub = flash->add_subcommand(
        "erase",
        "erase flash sectors FIRST..LAST (128 bytes each, 1..4095) of one 5.0 terminal, so the area can be written "
        "again; waits 35 ms a sector for the terminal, which must answer after each. The erase goes to the "
        "operation log");
    erase->sub->add_option("ADDR", erase->addresses, "one terminal address 1..255")->required();
    erase->sub->add_option("FIRST", eraseArgs->first, "the first sector to erase, 1..4095")->required();
    erase->sub->add_option("LAST", eraseArgs->last, "the last sector to erase, FIRST..4095")->required();
    Command& e = *erase;
    e.validate = [&e, eraseArgs] { return eraseProblem(e.addresses, *eraseArgs); };
    e.run = [eraseArgs](const OperationContext& ctx, std::uint8_t address) {
        UiHooks& runner = ctx.ui;
        // The page empties its bar at the end; on the command line the result line says it ended.
        ListRunUi ui(runner, false);
        const SectorEraseOutcome erased = eraseFlashSectors(ctx, address, eraseArgs->first, eraseArgs->last);
        if (erased.stopped)
            say(runner, "flash erase",
                "cancelled by Ctrl-C after " + std::to_string(erased.sectorsErased) + " of " +
                    std::to_string(erased.sectorsAsked) + " sectors (" + std::to_string(eraseArgs->first) + ".." +
                    std::to_string(eraseArgs->first + erased.sectorsErased - 1) +
                    " erased); the terminal goes on erasing the rest");
        Outcome o;
        o.code = erased.result;
        o.stopped = erased.stopped;
        o.read["firstSector"] = eraseArgs->first;
        o.read["lastSector"] = eraseArgs->last;
        o.read["sectorsErased"] = erased.sectorsErased;
        return o;
    };
    set.commands.push_back(std::move(erase));

    CLI::App* passwordGroup = commandGroup(app, "password", "the password a terminal asks for on its setup screen");
    auto passwordArgs = std::make_shared<PasswordArgs>();
    auto password = std::make_unique<Command>();
    password->name = "password set";
    password->sub = passwordGroup->add_subcommand(
        "set",
        "write a new password into the 5.0 terminals of ADDRS, one after the other (its flash sector 0 is erased "
        "first). The password is typed twice without echo, or given with --password-stdin; it is never logged. "
        "Prints a summary line per terminal; exit status 0 only when every terminal took it");
    password->sub->add_option("ADDRS", password->addresses, kListUsage)->required();
    password->sub->add_flag("--password-stdin", passwordArgs->fromStdin,
                            "read the password as one line from standard input (for scripts) instead of asking");
    password->validate = [passwordArgs] {
        return readNewPassword(passwordArgs->fromStdin, STDIN_FILENO, std::cerr, passwordArgs->password);
    };
    password->runChannelList = [passwordArgs](ZET& port, ZET50LowLevel& channels, ProjectGlobals& g, int,
                                              const std::vector<std::uint8_t>& addresses, bool json, UiHooks& ui) {
        // The list works over the command port, which takes the line from the channel.
        channels.CloseChannel(g.comPortNumber);
        ListRunSink sink(ui, "password set");
        FlashPasswordRun run({port, channels, g, ui}, sink);
        const bool ran = run.run(addresses, passwordArgs->password);
        wipe(passwordArgs->password);
        if (!ran) return kExitFailed;
        return finishListRun(g,
                             {"password set", listRunLines(run.lines()), addresses.size(), run.stopped(),
                              "after the current terminal", run.report()},
                             json, ui);
    };
    set.commands.push_back(std::move(password));
}

}  // namespace zet::cli
