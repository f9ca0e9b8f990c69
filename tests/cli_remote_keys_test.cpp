// zetctl remote's keyboard: what each key of the PC sends to the terminal's keypad, the sequences of
// arrows and function keys as the common terminals send them, ESC alone as Escape, unknown sequences
// taken whole and dropped, and the keys that end the session or open the parameter screen.

#include <gtest/gtest.h>

#include <string>

#include "cli/Dispatcher.h"
#include "cli/commands/Groups.h"

namespace zet::cli {
namespace {

using Kind = RemoteInput::Kind;

// The span only views the string's bytes, so `bytes` must outlive the call. The length comes from
// the string, not from a terminator.
RemoteInput decode(const std::string& bytes) {
    return decodeRemoteInput(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

TEST(RemoteKeys, EachPcKeyGivesItsTerminalKey) {
    // `code` counts only for Kind::Key and is 0 for the other kinds. `used` is how many bytes the
    // caller must drop before decoding again.
    struct Case {
        const char* what;
        std::string bytes;
        Kind kind;
        int code;
        std::size_t used;
    };
    // Different bytes may share a code: CR and LF both give 13, Backspace, Ctrl-H and Delete give
    // 8, and '.' and ',' give 44. F5 arrives as ESC [ 1 5 ~, so it uses 5 bytes. Shift-up uses all
    // 6, or the leftover "2A" would be read as a typed 2 and a letter. Alt-x drops only the ESC,
    // leaving the x for the next call, while a cut sequence is dropped at once instead of waiting
    // for its end.
    const Case cases[] = {
        {"up", "\033[A", Kind::Key, 205, 3},          {"down", "\033[B", Kind::Key, 206, 3},
        {"left", "\033[D", Kind::Key, 207, 3},        {"right", "\033[C", Kind::Key, 208, 3},
        {"up, application mode", "\033OA", Kind::Key, 205, 3},
        {"left, application mode", "\033OD", Kind::Key, 207, 3},
        {"F1 xterm", "\033OP", Kind::Key, 200, 3},    {"F2 xterm", "\033OQ", Kind::Key, 201, 3},
        {"F3 xterm", "\033OR", Kind::Key, 202, 3},    {"F4 xterm", "\033OS", Kind::Key, 203, 3},
        {"F5", "\033[15~", Kind::Key, 204, 5},        {"F1 rxvt", "\033[11~", Kind::Key, 200, 5},
        {"F4 rxvt", "\033[14~", Kind::Key, 203, 5},   {"F1 console", "\033[[A", Kind::Key, 200, 4},
        {"F5 console", "\033[[E", Kind::Key, 204, 4}, {"Delete", "\033[3~", Kind::Key, 8, 4},
        {"Esc alone", "\033", Kind::Key, 27, 1},
        {"Enter (CR)", "\r", Kind::Key, 13, 1},       {"Enter (LF)", "\n", Kind::Key, 13, 1},
        {"Backspace", "\x7f", Kind::Key, 8, 1},       {"Ctrl-H", "\b", Kind::Key, 8, 1},
        {"space", " ", Kind::Key, 32, 1},             {"0", "0", Kind::Key, 48, 1},
        {"9", "9", Kind::Key, 57, 1},                 {"+", "+", Kind::Key, 43, 1},
        {".", ".", Kind::Key, 44, 1},                 {",", ",", Kind::Key, 44, 1},
        {"q", "q", Kind::Quit, 0, 1},                 {"Q", "Q", Kind::Quit, 0, 1},
        {"Ctrl-C", "\x03", Kind::Quit, 0, 1},         {"p", "p", Kind::ParameterScreen, 0, 1},
        {"a letter", "a", Kind::None, 0, 1},          {"-", "-", Kind::None, 0, 1},
        {"F6, unknown", "\033[17~", Kind::None, 0, 5},
        {"shift-up, unknown", "\033[1;2A", Kind::None, 0, 6},
        {"Alt-x, unknown", "\033x", Kind::None, 0, 1},
        {"a cut sequence", "\033[1", Kind::None, 0, 3},
    };
    for (const Case& c : cases) {
        const RemoteInput input = decode(c.bytes);
        EXPECT_EQ(input.kind, c.kind) << c.what;
        EXPECT_EQ(input.code, c.code) << c.what;
        EXPECT_EQ(input.used, c.used) << c.what;
    }
}

// The 11 bytes take seven calls: up (3), '1', '2', F1 (3), Enter, space and q. The 'A' ends the
// first sequence, so the digits after it are keys of their own, 49 and 50.
TEST(RemoteKeys, KeysReadTogetherAreTakenOneAfterTheOther) {
    const std::string bytes = "\033[A12\033OP\r q";
    std::span<const std::uint8_t> rest(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::vector<int> codes;
    Kind last = Kind::None;
    while (!rest.empty()) {
        const RemoteInput input = decodeRemoteInput(rest);
        // With nothing used, `rest` would never shrink and the loop would not end; the assertion
        // leaves the test instead.
        ASSERT_GE(input.used, 1u);
        rest = rest.subspan(input.used);
        if (input.kind == Kind::Key) codes.push_back(input.code);
        last = input.kind;
    }
    EXPECT_EQ(codes, (std::vector<int>{205, 49, 50, 200, 13, 32}));
    // The q adds no code to the list; it shows only as the kind of the last input.
    EXPECT_EQ(last, Kind::Quit);
    // Empty input is where 0 bytes used is right, so a reading loop must test for empty first.
    EXPECT_EQ(decodeRemoteInput({}).used, 0u);
}

}  // namespace
}  // namespace zet::cli
