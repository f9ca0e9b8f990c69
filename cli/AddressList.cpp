/*
 * Turns address text such as "1,5-9" into a list of byte values and checks it against a rule for
 * how many addresses are accepted and whether 0 may be among them. Small factory functions fill in
 * the rules. The check parses into a list of its own first, then applies the rule, and reports the
 * outcome as a message that is empty on success.
 */
#include "cli/AddressList.h"

#include <algorithm>
#include <charconv>

namespace zet::cli {

namespace {

bool parseAddress(const std::string& word, int& value) {
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The end check rejects trailing characters, so "5x" fails although from_chars reads the 5.
    return !word.empty() && ec == std::errc() && end == word.data() + word.size() && value >= 0 && value <= 255;
}

}  // namespace

bool parseAddressList(const std::string& text, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    std::size_t start = 0;
    // With <= an empty text or a trailing comma still yields an empty item, which is refused;
    // after the last item start is size + 1 and the loop ends.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        const std::size_t dash = item.find('-');
        int first = 0, last = 0;
        const bool ok = dash == std::string::npos
                            ? parseAddress(item, first) && (last = first, true)
                            : parseAddress(item.substr(0, dash), first) && parseAddress(item.substr(dash + 1), last) &&
                                  first <= last;
        if (!ok) {
            error = "'" + item + "' is not an address (0..255) or a range such as 5-9";
            return false;
        }
        // The counter is an int because a byte would wrap from 255 to 0 and never pass a last of
        // 255.
        for (int a = first; a <= last; ++a) {
            const auto address = static_cast<std::uint8_t>(a);
            // Duplicates are dropped and the first occurrence keeps its place: "7,5-8" gives 7, 5,
            // 6, 8.
            if (std::find(out.begin(), out.end(), address) == out.end()) out.push_back(address);
        }
        start = comma + 1;
    }
    return true;
}

AddressRule anyAddresses(std::string usage) {
    AddressRule rule;
    rule.usage = std::move(usage);
    return rule;
}

AddressRule terminalList(std::string usage) {
    AddressRule rule;
    rule.broadcast = false;
    rule.usage = std::move(usage);
    return rule;
}

AddressRule oneTerminal(std::string whyOne, std::string usage) {
    AddressRule rule;
    rule.count = AddressRule::Count::One;
    rule.broadcast = false;
    rule.usage = std::move(usage);
    rule.whyOne = std::move(whyOne);
    return rule;
}

AddressRule oneAddress(std::string usage) {
    AddressRule rule;
    rule.count = AddressRule::Count::One;
    rule.usage = std::move(usage);
    return rule;
}

AddressRule noAddresses() {
    AddressRule rule;
    rule.count = AddressRule::Count::None;
    rule.usage.clear();
    rule.required = false;
    return rule;
}

// A caller that only wants the check may pass a null out; on a problem *out stays unchanged.
std::string addressProblem(const std::string& text, const AddressRule& rule, std::vector<std::uint8_t>* out) {
    if (rule.count == AddressRule::Count::None) return {};
    std::vector<std::uint8_t> addresses;
    std::string error;
    if (!parseAddressList(text, addresses, error)) return error;
    const bool one = rule.count == AddressRule::Count::One;
    // Duplicates are already gone here, so "5,5" counts as one address.
    if (one && addresses.size() != 1)
        return rule.whyOne.empty() ? "takes one address, not " + text
                                   : rule.whyOne + "; give one address, not the list " + text;
    if (!rule.broadcast && std::find(addresses.begin(), addresses.end(), 0) != addresses.end())
        return one ? "address 0 is no terminal; give one address 1..255"
                   : "address 0 is no terminal; give addresses 1..255";
    if (out) *out = std::move(addresses);
    return {};
}

}  // namespace zet::cli
