/*
 * Supplies what the test steps share: random bytes, waiting, error messages and the pass rule.
 * Steps report by text, so the verdict is a comparison with the OK text.
 */
#include "core/pages/hwtest/TestRun.h"

#include <chrono>

#include "core/shell/UDil.h"

namespace zet {

namespace {

// Test bytes are 0..254: 255 is what an erased or unwritten cell reads, so it never passes by chance.
constexpr int kHighestTestByte = 254;

}  // namespace

TestBytes TestBytes::seededFrom(const Clock& clock) {
    const auto ticks = clock.wallNow().time_since_epoch().count();
    // Folds the upper half of the tick count into the lower, so both halves influence the 32-bit
    // seed.
    return TestBytes(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)));
}

std::vector<std::uint8_t> TestBytes::draw(std::size_t count) {
    // Drawn as int because the standard distribution does not allow 8-bit types.
    std::uniform_int_distribution<int> byte(0, kHighestTestByte);
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(byte(engine_));
    return bytes;
}

void StepContext::waitMs(int ms) const { g().clock.sleepFor(std::chrono::milliseconds(ms)); }

void StepContext::showResult(std::uint8_t result) const { ui.message(DialogKind::Error, "", ResultText(g(), result)); }

std::string okText(const ProjectGlobals& g) { return g.text(UDil::sTamam); }

bool stepPassed(const ProjectGlobals& g, const std::string& result) { return result == okText(g); }

}  // namespace zet
