// zetctl graph's counter list: the numbers 1..5 separated by commas become the chart's counter mask;
// anything else is refused.

#include <gtest/gtest.h>

#include <string>

#include "cli/Dispatcher.h"
#include "cli/commands/Groups.h"

namespace zet::cli {
namespace {

TEST(GraphCounters, AListOfCounterNumbersBecomesTheMask) {
    const std::pair<const char*, std::optional<int>> rows[] = {
        {"1", 0b00001},   {"1,3,5", 0b10101}, {"5,1", 0b10001}, {"2,2", 0b00010}, {"1,2,3,4,5", 0b11111},
        {"", std::nullopt}, {"0", std::nullopt}, {"6", std::nullopt}, {"1,", std::nullopt}, {",1", std::nullopt},
        {"1-3", std::nullopt}, {"12", std::nullopt}, {"1, 2", std::nullopt}, {"a", std::nullopt},
    };
    for (const auto& [list, mask] : rows) EXPECT_EQ(graphCounterMask(list), mask) << '"' << list << '"';
}

}  // namespace
}  // namespace zet::cli
