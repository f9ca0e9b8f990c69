#pragma once
// One simulated terminal: hears the requests for its address, answers them as a ZET terminal does,
// faults included.

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "sim/AndonCalls.h"
#include "sim/Faults.h"
#include "sim/Operator.h"
#include "sim/SimTypes.h"
#include "sim/state/TerminalState.h"

namespace zet::sim {

class SimTerminal {
public:
    explicit SimTerminal(TerminalState state, Faults faults = {}, std::uint32_t seed = 1);

    TerminalState& state() { return state_; }
    const TerminalState& state() const { return state_; }
    Faults& faults() { return faults_; }
    std::uint8_t address() const { return state_.address; }
    std::uint32_t baud() const { return state_.baud; }

    void setOperator(OperatorScript script) { operator_ = std::move(script); }
    // The calls on an Andon terminal's shop floor, on the operator's clock.
    void setAndonCalls(AndonCallScript script) { andonCalls_ = std::move(script); }
    // Applies what the scripted operator and the floor's calls did up to `now`.
    void advanceTo(const SimNow& now);

    // A request for this terminal's address with a good check value. Returns the answer as it goes on
    // the wire (framed, stuffed, with this terminal's faults), or nothing when the terminal is silent.
    // The line's faults that are a terminal's doing (a doubled answer, a failing poll) strike every
    // terminal at the line's rate as well; each terminal draws them from its own sequence.
    std::optional<std::vector<std::uint8_t>> respond(std::span<const std::uint8_t> request, const SimNow& now,
                                                     const Faults& lineFaults = {});
    // The answer a working terminal gives, before framing and faults.
    std::optional<SimAnswer> answer(std::span<const std::uint8_t> request, const SimNow& now);
    // How long after a request the answer starts.
    Clock::duration answerDelay() const;

    // Restarts the terminal: it answers the restart first, then goes deaf for the silence period.
    void restart(const SimNow& now);
    int requestsHeard() const { return requestsHeard_; }
    // The command codes of the requests the terminal heard and took (not lost on the line), in order.
    const std::vector<std::uint8_t>& commandsTaken() const { return commandsTaken_; }

private:
    bool chance(double rate);
    // One draw for a fault of the terminal's own and the line's rate of it together.
    bool eitherChance(double own, double line);
    // A key pressed on the membrane keypad; a dead key makes no contact.
    void pressOnKeypad(std::uint8_t code);

    TerminalState state_;
    Faults faults_;
    OperatorScript operator_;
    AndonCallScript andonCalls_;
    std::mt19937 random_;
    int requestsHeard_ = 0;
    std::vector<std::uint8_t> commandsTaken_;
    std::optional<Clock::time_point> switchedOn_;
    Clock::time_point lastAdvance_{};
    std::size_t nextEvent_ = 0;
    std::array<double, 5> countCarry_{};
    // The key the keypad tester is about to press, and when.
    std::optional<std::pair<Clock::time_point, std::uint8_t>> promptedKey_;
    std::optional<Clock::time_point> deafUntil_;
};

}  // namespace zet::sim
