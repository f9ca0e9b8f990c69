/*
 * Drives the keypad of one terminal from the PC and mirrors its display. A button press goes out
 * through pressRemoteKey, and the parameter-screen sequence sends its keys through the same
 * function. In the other direction RemoteScreen::tick polls the terminal, reads its screen and
 * cuts a complete one into lines. shown_ is what lasts between ticks: a screen equal to it is not
 * drawn again. refreshAddress resets it, so a change of address has to go through there before the
 * next tick.
 */
#include "core/pages/monitor/RemoteAccess.h"

#include "core/shell/CodePage1254.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

using namespace keycode;

// The first status code that is the PC's own finding (no answer, a damaged one): the terminal did
// not speak, so there is no screen to show.
constexpr std::uint8_t kLastTerminalStatus = 15;

// Request byte 2 of a key press is the key code: what a dump of an access-code digit hides.
constexpr std::size_t kKeyCodeAt = 2;

// Digit keys 1..8 carry three letters each from "A" on; 9 carries the last two, Y and Z.
constexpr int kLettersPerKey = 3;
constexpr int kLastThreeLetterDigit = 8;
constexpr const char* kLastKeyLetters = "YZ";

constexpr TextPair same(const char* text) { return {text, text}; }

}  // namespace

const std::array<RemoteKey, kRemoteKeyCount>& remoteKeys() {
    // Static, so the returned reference stays valid after the call. kRemoteKeyCount has to match
    // the rows: too many do not compile, too few leave entries with a null objectName at the end.
    static constexpr std::array<RemoteKey, kRemoteKeyCount> keys = {{
        {"b1", same("1"), kDigit0 + 1},
        {"b2", same("2"), kDigit0 + 2},
        {"b3", same("3"), kDigit0 + 3},
        {"b4", same("4"), kDigit0 + 4},
        {"b5", same("5"), kDigit0 + 5},
        {"b6", same("6"), kDigit0 + 6},
        {"b7", same("7"), kDigit0 + 7},
        {"b8", same("8"), kDigit0 + 8},
        {"b9", same("9"), kDigit0 + 9},
        {"b0", same("0"), kDigit0},
        {"cxButton4", UDil::sKeyEscape, kEscape},
        {"cxButton13", UDil::sKeyDelete, kDelete},
        {"cxButton17", UDil::sKeySpace, kSpace},
        {"cxButton21", UDil::sKeyEnter, kEnter},
        {"cxButton18", same("+/-"), kPlusMinus},
        {"cxButton20", same("./,"), kPoint},
        {"cxButton5", same("F1"), kF1},
        {"cxButton6", same("F2"), kF1 + 1},
        {"cxButton7", same("F3"), kF1 + 2},
        {"cxButton8", same("F4"), kF1 + 3},
        {"cxButton9", same("F5"), kF1 + 4},
        {"cxButton1", same("/\\"), kUp},
        {"cxButton10", same("\\/"), kDown},
        {"cxButton3", same("<"), kLeft},
        {"cxButton2", same(">"), kRight},
    }};
    return keys;
}

std::string digitKeyLetters(int digit) {
    if (digit >= 1 && digit <= kLastThreeLetterDigit) {
        std::string letters;
        // Digit 3 starts at 'A' + 3 * 2 = 'G' and gives "GHI".
        for (int i = 0; i < kLettersPerKey; ++i) letters += static_cast<char>('A' + kLettersPerKey * (digit - 1) + i);
        return letters;
    }
    return digit == kLastThreeLetterDigit + 1 ? kLastKeyLetters : "";
}

std::string remoteKeyCaption(const ProjectGlobals& g, const RemoteKey& key) {
    const std::string caption = g.text(key.caption);
    // For keys that are not digits this falls outside 1..9 (Escape: 27 - 48 = -21, F1: 200 - 48 =
    // 152), so digitKeyLetters returns no letters and the caption stays as it is.
    const int digit = key.code - kDigit0;
    const std::string letters = digitKeyLetters(digit);
    return letters.empty() ? caption : caption + "\n" + letters;
}

void pressRemoteKey(ZET& port, std::uint8_t address, std::uint8_t code) {
    port.SendKey(address, kRemoteKeyMarker, code);
}

std::optional<ScreenLines> screenLinesOf(const std::string& screen) {
    // The terminal's characters arrive as UTF-8: a Turkish letter is one character of a line.
    if (utf8Length(screen) != kScreenChars) return std::nullopt;
    ScreenLines lines;
    for (std::size_t n = 0; n < kScreenLines; ++n) lines[n] = utf8Mid(screen, n * kScreenLineWidth, kScreenLineWidth);
    return lines;
}

VersionLabels RemoteScreen::refreshAddress(ZET& port, std::uint8_t address) {
    // One space can never equal a complete screen of 160 characters, so the next complete one
    // counts as changed.
    shown_ = " ";
    port.ReadIdentity(address);
    return versionLabels(port.globals());
}

RemoteScreen::Tick RemoteScreen::tick(ZET& port, std::uint8_t address) {
    Tick tick;
    // The counter passes 20 on the 21st call, then starts again from 0.
    if (++ticks_ > kIdentityRefreshTicks) {
        ticks_ = 0;
        tick.versions = refreshAddress(port, address);
    }
    tick.status = port.PollTerminal(address);
    tick.statusText = ResultText(port.globals(), tick.status);
    if (tick.status > kLastTerminalStatus) {
        tick.display = Tick::Display::Blank;
        return tick;
    }
    std::string screen;
    port.ReadScreen(address, screen);
    if (screen == shown_) return tick;
    // Kept even when the text is not a complete screen; display then stays Keep and the old
    // picture is left standing.
    shown_ = std::move(screen);
    if (auto lines = screenLinesOf(shown_)) {
        tick.display = Tick::Display::Draw;
        tick.lines = std::move(*lines);
    }
    return tick;
}

std::vector<std::uint8_t> parameterScreenKeys(const std::string& accessCode) {
    std::vector<std::uint8_t> keys = {kPlusMinus, kPoint};
    // The digit's value is added to the code of key 0: '7' becomes 48 + 7 = 55.
    for (char digit : accessCode) keys.push_back(static_cast<std::uint8_t>(kDigit0 + (digit - '0')));
    keys.push_back(kEnter);
    return keys;
}

void openParameterScreen(ZET& port, std::uint8_t address) {
    ProjectGlobals& g = port.globals();
    const std::vector<std::uint8_t> keys = parameterScreenKeys(g.remoteAccessCode);
    // The access code's digits come after +/- and ./, before Enter.
    constexpr std::size_t kFirstDigit = 2;
    // With an eight-digit code the digits are keys 2..9 and Enter is key 10.
    const std::size_t endOfDigits = kFirstDigit + g.remoteAccessCode.size();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        {
            // Lives for one key press only: the inner block ends it before the wait, and keys
            // outside the code are sent without it.
            std::optional<ZET::SecretData> secret;
            if (i >= kFirstDigit && i < endOfDigits) secret.emplace(port, kKeyCodeAt);
            pressRemoteKey(port, address, keys[i]);
        }
        g.clock.sleepFor(std::chrono::milliseconds(kParameterScreenKeyGapMs));
    }
}

}  // namespace zet
