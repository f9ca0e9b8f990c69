// The display, the keypad, the working mode and the interpreter.

#include <algorithm>
#include <array>

#include "core/protocol/ProtocolCatalogue.h"
#include "sim/SimTerminal.h"
#include "sim/commands/BasicCommandSupport.h"

namespace zet::sim::basic {

namespace {

constexpr std::size_t kWidth = BasicState::kDisplayWidth;
// The 5.0 series has eight display lines; the other terminals have four.
constexpr std::size_t kLinesZet50 = 8;
constexpr std::size_t kLinesOthers = 4;

// The screen goes to the PC in three parts of whole lines: 1-3, 4-6 and 7-8.
struct ScreenPart {
    std::size_t firstLine, endLine;  // line indexes, end exclusive
};
constexpr std::array<ScreenPart, 3> kScreenParts = {ScreenPart{0, 3}, ScreenPart{3, 6}, ScreenPart{6, 8}};

// Command 122, 16: 16, 170, line, speed, n, 0, n characters, 20 spaces; or 16, 0, 0, 0, 0, 0 to stop.
constexpr std::uint8_t kScrollStartGuard = 170;
constexpr std::size_t kScrollHeader = 6;
constexpr std::size_t kScrollTail = 20;
constexpr std::size_t kMaxScrollText = 228;  // the longest text a request can carry with its tail

// Command 57: x, 0, kind; x is the display line that echoes the entry (0: none).
constexpr std::uint8_t kLastEntryKind = static_cast<std::uint8_t>(EntryKind::Password);
// Command 63: code, state; a first byte of 255 (no key has it) means the key code follows.
constexpr std::uint8_t kKeyFollows = 255;
// Command 25: a, b; a = 0 sets the run mode to b (0 Single, 1 OnSM, 2 OffSM, 3 RSM).
constexpr std::uint8_t kWorkingModeRun = 0;
constexpr std::uint8_t kLastRunMode = 3;
// Command 172: 255 stops the interpreter, 0 lets it run again.
constexpr std::uint8_t kInterpreterStop = 255;
constexpr std::uint8_t kInterpreterRun = 0;

std::size_t displayLinesOf(Model model) { return model == Model::Zet50 ? kLinesZet50 : kLinesOthers; }

std::optional<SimAnswer> writeDisplayLine(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (args.size() != 1 + kWidth) return reply(kStatusBadParameter);
    const std::uint8_t line = args[0];
    if (line < 1 || line > displayLinesOf(t.state().model)) return reply(kStatusBadParameter);
    t.state().basic.displayLines[line - 1].assign(args.begin() + 1, args.end());
    return reply(kStatusOk);
}

std::optional<SimAnswer> readScreen(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow& now) {
    if (args.size() != 1 || args[0] < 1 || args[0] > kScreenParts.size()) return reply(kStatusBadParameter);
    const ScreenPart part = kScreenParts[args[0] - 1];
    std::string text;
    for (std::size_t line = part.firstLine; line < part.endLine; ++line)
        text += t.state().basic.shownLine(line, now);
    std::vector<std::uint8_t> data = {tag::kScreen, static_cast<std::uint8_t>(text.size())};
    data.insert(data.end(), text.begin(), text.end());
    return replyData(std::move(data));
}

// Key id, 0, 0: the terminal waits for one key and reports it with this id.
std::optional<SimAnswer> requestKeyRead(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (args.size() != 3) return reply(kStatusBadParameter);
    BasicState& b = t.state().basic;
    b.keyReadId = args[0];
    b.keyReadDropped = false;
    return reply(kStatusOk);
}

std::optional<SimAnswer> requestEntry(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (args.size() != 3 || args[0] > BasicState::kDisplayLines || args[2] > kLastEntryKind)
        return reply(kStatusBadParameter);
    t.state().basic.entryRequest = EntryRequest{args[0], static_cast<EntryKind>(args[2]), {}};
    return reply(kStatusOk);
}

std::optional<SimAnswer> pressKey(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (args.size() != 2) return reply(kStatusBadParameter);
    t.state().basic.pressKey(args[0] == kKeyFollows ? args[1] : args[0]);
    return reply(kStatusOk);
}

std::optional<SimAnswer> setWorkingMode(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (args.size() != 2 || args[0] != kWorkingModeRun || args[1] > kLastRunMode) return reply(kStatusBadParameter);
    t.state().runMode = args[1];
    return reply(kStatusOk);
}

std::optional<SimAnswer> stopInterpreter(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (args.size() != 1 || (args[0] != kInterpreterStop && args[0] != kInterpreterRun))
        return reply(kStatusBadParameter);
    t.state().basic.interpreterStopped = args[0] == kInterpreterStop;
    return reply(kStatusOk);
}

bool isScrollStop(std::span<const std::uint8_t> args) {
    return args.size() == kScrollHeader &&
           std::all_of(args.begin() + 1, args.end(), [](std::uint8_t b) { return b == 0; });
}

}  // namespace

std::optional<SimAnswer> scrollingText(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow& now) {
    BasicState& b = t.state().basic;
    if (isScrollStop(args)) {
        b.scrolling.reset();
        return reply(kStatusOk);
    }
    if (args.size() < kScrollHeader || args[1] != kScrollStartGuard) return reply(kStatusBadParameter);
    const std::uint8_t line = args[2];
    const std::uint8_t speed = args[3];
    const std::size_t length = args[4];
    if (line < 1 || line > displayLinesOf(t.state().model) || speed == 0 || length > kMaxScrollText ||
        args.size() != kScrollHeader + length + kScrollTail)
        return reply(kStatusBadParameter);
    b.scrolling = ScrollingText{line, speed, std::string(args.begin() + kScrollHeader, args.end()), now.mono};
    return reply(kStatusOk);
}

void registerDisplayCommands(CommandTable& table) {
    table.add(cmd::kWriteDisplayLine, writeDisplayLine);
    table.add(cmd::kReadScreen, readScreen);
    table.add(cmd::kRequestKeyRead, requestKeyRead);
    table.add(cmd::kRequestKeypadEntry, requestEntry);
    table.add(cmd::kPressKey, pressKey);
    table.add(cmd::kSetWorkingMode, setWorkingMode);
    table.add(cmd::kStopInterpreter, stopInterpreter);
}

}  // namespace zet::sim::basic
