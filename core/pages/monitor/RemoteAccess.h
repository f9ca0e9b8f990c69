#pragma once
// Remote access to one terminal: its 8 x 20 display mirrored on the PC and its keypad driven from a
// copy of it, the parameter screen included. The rules are here, for the page and zetctl alike.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/command/ZET.h"
#include "core/pages/common/TerminalStatus.h"
#include "core/shell/TextPair.h"

namespace zet {

// One key of the keypad copy: the button's object name, its caption and the key code it sends.
// Key codes of the terminal's keypad.
namespace keycode {
constexpr std::uint8_t kDelete = 8;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kSpace = 32;
constexpr std::uint8_t kPlusMinus = 43;
constexpr std::uint8_t kPoint = 44;
constexpr std::uint8_t kDigit0 = 48;
constexpr std::uint8_t kF1 = 200;
constexpr std::uint8_t kF5 = 204;
constexpr std::uint8_t kUp = 205;
constexpr std::uint8_t kDown = 206;
constexpr std::uint8_t kLeft = 207;
constexpr std::uint8_t kRight = 208;
}  // namespace keycode

struct RemoteKey {
    const char* objectName;
    TextPair caption;  // b1..b9: the digit alone; remoteKeyCaption adds the letters
    std::uint8_t code;
};
constexpr std::size_t kRemoteKeyCount = 25;
const std::array<RemoteKey, kRemoteKeyCount>& remoteKeys();

// The letters a digit key carries under its digit: three from "A" on for 1..8 ("1" ABC ... "8" VWX),
// "YZ" for 9; empty for any other digit.
std::string digitKeyLetters(int digit);
// The caption a button shows: the digit, a line break and its letters for b1..b9, else the key's
// caption in the current language.
std::string remoteKeyCaption(const ProjectGlobals& g, const RemoteKey& key);

// The key press request carries a marker before the key code: 63, 255, code.
constexpr std::uint8_t kRemoteKeyMarker = 255;
// Presses one key on the terminal; the answer is not looked at.
void pressRemoteKey(ZET& port, std::uint8_t address, std::uint8_t code);

// The display's shape: a complete screen is exactly 8 lines of 20 characters.
constexpr std::size_t kScreenLines = 8;
constexpr std::size_t kScreenLineWidth = 20;
constexpr std::size_t kScreenChars = kScreenLines * kScreenLineWidth;
using ScreenLines = std::array<std::string, kScreenLines>;
// The eight lines of a complete screen; nothing for a text that is not exactly 160 characters.
std::optional<ScreenLines> screenLinesOf(const std::string& screen);

// The mirror's polling interval: close to live, four commands a tick.
constexpr int kRemoteTickMs = 50;
// The identity is read again every this many ticks (and once more), about once a second.
constexpr int kIdentityRefreshTicks = 20;

// The mirror of one terminal's screen: what it showed last, so that the display is redrawn only when
// the screen changed.
class RemoteScreen {
public:
    // What one tick found, for the display to show.
    struct Tick {
        std::optional<VersionLabels> versions;  // set when the tick refreshed the identity
        std::uint8_t status = 0;                // the status read's result
        std::string statusText;                 // and its text
        enum class Display { Keep, Blank, Draw } display = Display::Keep;
        ScreenLines lines{};                    // for Draw
    };

    // The address changed (or the periodic refresh came): the next good screen read is drawn even if it
    // equals the last one shown, which was another terminal's. Reads the identity of `address`.
    VersionLabels refreshAddress(ZET& port, std::uint8_t address);
    // One tick of the mirror: the periodic identity refresh, the status read (a status above 15 blanks
    // the display and ends the tick), then the screen read, drawn only when it changed and is complete.
    // A failed screen read is kept as an empty text, so the next good one is drawn.
    Tick tick(ZET& port, std::uint8_t address);

    const std::string& shown() const { return shown_; }
    int ticks() const { return ticks_; }

private:
    std::string shown_ = " ";
    int ticks_ = 0;
};

// The gap after each key press of the parameter-screen sequence: the terminal takes one key at a time.
constexpr int kParameterScreenKeyGapMs = 100;
// The keys that open a terminal's parameter screen: +/-, ./, the eight digits of the access code, Enter.
std::vector<std::uint8_t> parameterScreenKeys(const std::string& accessCode);
// Presses those keys on `address` with the access code of the settings, waiting 100 ms after each. The
// code's digits never reach a packet dump.
void openParameterScreen(ZET& port, std::uint8_t address);

}  // namespace zet
