/*
 * Turns typed address text into a list of bytes or, for commands that want a single terminal, into
 * the reason to refuse it. The text is cut at commas and each item is read as one number or as a
 * low-high range. The single-address checks run the same parser and then look at how many distinct
 * addresses came out.
 */
#include "cli/AddressList.h"

#include <algorithm>
#include <charconv>

namespace zet::cli {

namespace {

// The end check makes the number fill the whole word, so "5x" is refused; from_chars skips no
// blanks, so " 5" is refused too.
bool parseAddress(const std::string& word, int& value) {
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return !word.empty() && ec == std::errc() && end == word.data() + word.size() && value >= 0 && value <= 255;
}

}  // namespace

bool parseAddressList(const std::string& text, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    std::size_t start = 0;
    // With <= a trailing comma still yields one last empty item, so "5," is refused after 5 has
    // already been put in out.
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
        // The counter is an int because a byte would wrap from 255 to 0 and a range ending at 255
        // would never finish.
        for (int a = first; a <= last; ++a) {
            const auto address = static_cast<std::uint8_t>(a);
            if (std::find(out.begin(), out.end(), address) == out.end()) out.push_back(address);
        }
        start = comma + 1;
    }
    return true;
}

namespace {

// Why `text` is not exactly one address; empty with `address` set when it is.
std::string oneAddress(const std::string& text, std::uint8_t& address) {
    std::vector<std::uint8_t> addresses;
    std::string error;
    if (!parseAddressList(text, addresses, error)) return error;
    // Repeats were dropped by the parser, so "5,5" passes as one address while "5-6" does not.
    if (addresses.size() != 1) return "takes one address, not " + text;
    address = addresses[0];
    return {};
}

}  // namespace

std::string singleAddressProblem(const std::string& text) {
    std::uint8_t address = 0;
    return oneAddress(text, address);
}

std::string singleTerminalProblem(const std::string& text) {
    std::uint8_t address = 0;
    if (std::string problem = oneAddress(text, address); !problem.empty()) return problem;
    if (address == 0) return "address 0 is no terminal; give one address 1..255";
    return {};
}

}  // namespace zet::cli
