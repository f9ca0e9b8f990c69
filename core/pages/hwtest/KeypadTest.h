#pragma once
// The keypad test: the terminal's display asks for one key after the other (F1 first, SAĞ OK last) and
// the PC watches the key codes the terminal reports. The key sequence is shared with the full test's
// keypad step.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/command/ZET.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/pages/common/TerminalStatus.h"
#include "core/shell/UiHooks.h"

namespace zet {

// Every key of the membrane keypad, in the order the tests ask for them.
constexpr std::array<std::uint8_t, 25> kKeypadSequence = {200, 201, 202, 203, 204, 49, 50, 51, 52, 53, 54, 55, 56,
                                                         57,  43,  48,  44,  27,  8,  32, 13, 205, 206, 207, 208};
// The key after `code` in the sequence; none for the last key or a code that is not in it.
std::optional<std::uint8_t> nextKeypadKey(std::uint8_t code);
bool isKeypadKey(std::uint8_t code);

// A 2.1 terminal reports its SİL key as 102.
constexpr std::uint8_t kDelete21Code = 102;

// What the keypad test keeps while the program runs: the key last announced to a terminal.
struct KeypadTestMemory {
    std::uint8_t expectedKey = 0;
};

// What the keypad page shows while a run goes on.
class KeypadTestView {
public:
    virtual ~KeypadTestView() = default;
    virtual void prompt(const std::string& /*text*/) {}      // lblTus
    virtual void keyError(const std::string& /*text*/) {}    // lblKeyError
    virtual void status(std::uint8_t /*result*/) {}          // the status poll's result
    virtual void versions(const VersionLabels& /*labels*/) {} // lblhw, lblSw: the identity read before it
};

// The gap between two status ticks of the run, as the page's timer ticks: each reads the identity for
// the version labels, then polls.
constexpr int kKeypadPollMs = 200;

// How a keypad test ended: finished when the last key of the sequence was pressed; stopped by Stop;
// versionReadFailed (with its result) when the terminal did not answer the version query at the start;
// a result alone for a failed status poll.
struct KeypadTestOutcome : OperationOutcome {
    bool finished = false;
};

// Runs the keypad test on `address` until the last key of the sequence was pressed, Stop, a failed
// status poll (shown with its result text) or a terminal that does not answer the version query at the
// start (nothing shown). Wrong keys never end it: the same key is asked for until it comes.
KeypadTestOutcome runKeypadTest(const OperationContext& ctx, std::uint8_t address, KeypadTestMemory& memory,
                                KeypadTestView& view);

}  // namespace zet
