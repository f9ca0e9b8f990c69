// zetctl remote: the remote-access page on the terminal. The terminal's 8 x 20 display is mirrored in
// place and redrawn only when it changed; the PC keyboard drives the terminal's keypad.

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <optional>

#include "cli/AddressList.h"
#include "cli/Commands.h"
#include "cli/TerminalModes.h"
#include "core/pages/monitor/RemoteAccess.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/ControlEscape.h"

namespace zet::cli {

namespace {

using namespace keycode;

// Bytes a PC terminal sends in raw mode.
constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kCtrlC = 0x03;
constexpr std::uint8_t kBackspace = 0x7F;
constexpr std::uint8_t kCtrlH = 0x08;

// Escape sequences after ESC, as xterm, the Linux console and most emulators send them.
struct Sequence {
    std::string_view after;  // the bytes after ESC
    std::uint8_t code;
};
constexpr Sequence kSequences[] = {
    {"[A", kUp},        {"[B", kDown},      {"[C", kRight},     {"[D", kLeft},
    {"OA", kUp},        {"OB", kDown},      {"OC", kRight},     {"OD", kLeft},
    {"OP", kF1},        {"OQ", kF1 + 1},    {"OR", kF1 + 2},    {"OS", kF1 + 3},
    {"[11~", kF1},      {"[12~", kF1 + 1},  {"[13~", kF1 + 2},  {"[14~", kF1 + 3},
    {"[15~", kF5},      {"[[A", kF1},       {"[[B", kF1 + 1},   {"[[C", kF1 + 2},
    {"[[D", kF1 + 3},   {"[[E", kF5},       {"[3~", kDelete},
};

// The length of the escape sequence at the start of `bytes` (ESC included) when it is none we know:
// ESC, then "[" or "O", parameters, and a final byte from "@" to "~".
std::size_t unknownSequenceLength(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2 || (bytes[1] != '[' && bytes[1] != 'O')) return 1;
    for (std::size_t i = 2; i < bytes.size(); ++i)
        if (bytes[i] >= '@' && bytes[i] <= '~' && !(i == 2 && bytes[i] == '[')) return i + 1;
    return bytes.size();
}

// --- The mirror on the terminal ---

// A display line as the mirror shows it: its control characters escaped, padded to the display's width.
// A line that escaping made wider is shown whole: the frame's edge moves, nothing of the line is lost.
std::string shownLine(const std::string& line, std::size_t width) {
    std::string out = escapeControls(line);
    for (std::size_t n = utf8Length(out); n < width; ++n) out += ' ';
    return out;
}

// The display in a frame under a line of who and how the terminal answers; the block is drawn once and
// then redrawn where it stands, only when something in it changed. What the terminal sent (its identity,
// its display) has its control characters escaped: it can neither move the cursor nor clear the screen.
class MirrorView {
public:
    explicit MirrorView(std::uint8_t address) : address_(address) {}

    void versions(const VersionLabels& v) { change(identity_, escapeControls(v.hardware + "  " + v.software)); }
    void status(const std::string& text) { change(status_, text); }
    void blank() {
        for (std::string& line : lines_) change(line, "");
    }
    void lines(const ScreenLines& lines) {
        for (std::size_t n = 0; n < kScreenLines; ++n) change(lines_[n], lines[n]);
    }

    void draw(std::ostream& out) {
        if (!dirty_) return;
        if (drawn_) out << "\033[" << kBlockLines << "A";
        const std::string rule = "+" + std::string(kScreenLineWidth, '-') + "+";
        out << "\r\033[K" << "ZET " << int(address_) << "  " << identity_ << "\n";
        out << "\r\033[K" << status_ << "\n";
        out << "\r\033[K" << rule << "\n";
        for (const std::string& line : lines_) out << "\r\033[K|" << shownLine(line, kScreenLineWidth) << "|\n";
        out << "\r\033[K" << rule << "\n";
        out << "\r\033[K" << "q ends; p parameter screen; zetctl remote --help shows the keys" << "\n" << std::flush;
        drawn_ = true;
        dirty_ = false;
    }

private:
    static constexpr int kBlockLines = 4 + static_cast<int>(kScreenLines) + 1;

    void change(std::string& field, const std::string& value) {
        if (field == value) return;
        field = value;
        dirty_ = true;
    }

    std::uint8_t address_;
    std::string identity_;
    std::string status_;
    ScreenLines lines_{};
    bool drawn_ = false;
    bool dirty_ = true;
};

constexpr std::size_t kReadChunk = 64;

// The session: ticks 50 ms apart as the page's timer runs them, keys pressed between ticks. Returns
// the last status read's result (the line's loss ends it at once).
std::uint8_t runRemote(const OperationContext& ctx, std::uint8_t address) {
    ZET& port = ctx.zet;
    UiHooks& ui = ctx.ui;
    RawKeys raw(STDIN_FILENO);
    if (!raw.on()) {
        std::cerr << "zetctl remote: cannot put the terminal into raw mode\n";
        return kResultIncorrectInput;
    }
    RemoteScreen screen;
    MirrorView view(address);
    view.versions(screen.refreshAddress(port, address));
    std::uint8_t lastStatus = kResultOk;
    for (;;) {
        const RemoteScreen::Tick tick = screen.tick(port, address);
        lastStatus = tick.status;
        if (tick.versions) view.versions(*tick.versions);
        view.status(tick.statusText);
        if (tick.display == RemoteScreen::Tick::Display::Blank) view.blank();
        if (tick.display == RemoteScreen::Tick::Display::Draw) view.lines(tick.lines);
        view.draw(std::cout);
        if (port.lineLost()) return kResultLineLost;
        if (ui.stopRequested()) return lastStatus;

        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (poll(&in, 1, kRemoteTickMs) <= 0) continue;
        std::array<std::uint8_t, kReadChunk> bytes{};
        const ssize_t got = read(STDIN_FILENO, bytes.data(), bytes.size());
        if (got <= 0) return lastStatus;  // the terminal went away
        std::span<const std::uint8_t> rest(bytes.data(), static_cast<std::size_t>(got));
        while (!rest.empty()) {
            const RemoteInput input = decodeRemoteInput(rest);
            rest = rest.subspan(input.used);
            switch (input.kind) {
            case RemoteInput::Kind::Quit: return lastStatus;
            case RemoteInput::Kind::Key: pressRemoteKey(port, address, input.code); break;
            case RemoteInput::Kind::ParameterScreen: openParameterScreen(port, address); break;
            case RemoteInput::Kind::None: break;
            }
        }
    }
}

constexpr const char* kKeyHelp =
    "Keys (the terminal's key code in brackets):\n"
    "  arrows up, down, left, right   the arrow keys (205, 206, 207, 208)\n"
    "  Enter                          GİRİŞ (13)\n"
    "  Esc                            İPTAL (27)\n"
    "  Backspace, Delete              SİL (8)\n"
    "  space                          BOŞLUK (32)\n"
    "  F1 .. F5                       F1 .. F5 (200 .. 204)\n"
    "  0 .. 9                         the digits (48 .. 57)\n"
    "  +                              +/- (43)\n"
    "  . or ,                         ./, (44)\n"
    "  p                              the parameter screen: +/-, ./, the access code of the config file, Enter\n"
    "  q or Ctrl-C                    ends; the terminal's modes come back\n"
    "Standard input and output must be a terminal.\n";

}  // namespace

RemoteInput decodeRemoteInput(std::span<const std::uint8_t> bytes) {
    using Kind = RemoteInput::Kind;
    if (bytes.empty()) return {Kind::None, 0, 0};
    const std::uint8_t b = bytes[0];
    if (b == kEsc) {
        // ESC alone is the Escape key; ESC and more is a key that sends a sequence.
        if (bytes.size() == 1) return {Kind::Key, kEscape, 1};
        const std::span<const std::uint8_t> after = bytes.subspan(1);
        for (const Sequence& s : kSequences) {
            if (after.size() >= s.after.size() && std::equal(s.after.begin(), s.after.end(), after.begin()))
                return {Kind::Key, s.code, 1 + s.after.size()};
        }
        return {Kind::None, 0, unknownSequenceLength(bytes)};
    }
    if (b == 'q' || b == 'Q' || b == kCtrlC) return {Kind::Quit, 0, 1};
    if (b == 'p' || b == 'P') return {Kind::ParameterScreen, 0, 1};
    if (b >= '0' && b <= '9') return {Kind::Key, b, 1};
    switch (b) {
    case '\r': case '\n': return {Kind::Key, kEnter, 1};
    case kBackspace: case kCtrlH: return {Kind::Key, kDelete, 1};
    case ' ': return {Kind::Key, kSpace, 1};
    case '+': return {Kind::Key, kPlusMinus, 1};
    case '.': case ',': return {Kind::Key, kPoint, 1};
    default: return {Kind::None, 0, 1};
    }
}

void addRemoteCommand(CLI::App& app, CommandSet& set) {
    auto command = std::make_unique<Command>();
    command->name = "remote";
    command->sub = app.add_subcommand(
        "remote", "mirror one terminal's display and drive its keypad from the PC keyboard (the remote-access page)");
    command->sub->add_option("ADDR", command->addresses, "the terminal's address, 0..255")->required();
    command->sub->footer(kKeyHelp);
    Command* self = command.get();
    command->validate = [self]() -> std::string {
        if (std::string problem = singleAddressProblem(self->addresses); !problem.empty()) return problem;
        if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1)
            return "needs a terminal: standard input and output must not be a pipe or a file";
        return {};
    };
    command->run = [](const OperationContext& ctx, std::uint8_t address) {
        Outcome outcome;
        outcome.code = runRemote(ctx, address);
        return outcome;
    };
    set.commands.push_back(std::move(command));
}

}  // namespace zet::cli
