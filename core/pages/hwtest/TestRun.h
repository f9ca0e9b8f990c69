#pragma once
// What every production test shares: the random test bytes of a run, the context a step works in, and
// the rule that a step passed exactly when its result is the OK text of the current language.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/command/ZET.h"
#include "core/serial/Clock.h"
#include "core/shell/UiHooks.h"

namespace zet {

// Random test bytes: one seed per run, a fresh draw for every block, each byte 0..254.
class TestBytes {
public:
    explicit TestBytes(std::uint32_t seed) : engine_(seed) {}
    // A run's source, seeded from the clock.
    static TestBytes seededFrom(const Clock& clock);
    std::vector<std::uint8_t> draw(std::size_t count);

private:
    std::mt19937 engine_;
};

// What a step of a production test works with.
struct StepContext {
    ZET& port;
    UiHooks& ui;
    std::uint8_t address;
    TestBytes& random;
    // Stops the page's status timer for the rest of the step (the steps that must not share the line
    // with it); the page starts it again after the step.
    std::function<void()> pauseStatus = [] {};

    ProjectGlobals& g() const { return port.globals(); }
    // Sleeps `ms` on the program's clock (virtual in the tests).
    void waitMs(int ms) const;
    // The error message with the text of a command's result.
    void showResult(std::uint8_t result) const;
};

// "Tamam" / "Ok" in the current language.
std::string okText(const ProjectGlobals& g);
// A step passed exactly when its result is the OK text of the current language.
bool stepPassed(const ProjectGlobals& g, const std::string& result);

}  // namespace zet
