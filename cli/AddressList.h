#pragma once
// Terminal addresses typed on the command line ("5", "1,3,5-9") and the one check of a command's ADDRS
// or ADDR argument.

#include <cstdint>
#include <string>
#include <vector>

namespace zet::cli {

// Addresses 0..255 in the order given, each once. Returns false with `error` set for anything else.
bool parseAddressList(const std::string& text, std::vector<std::uint8_t>& out, std::string& error);

// The help of the ADDR argument of the commands that work on one terminal.
inline constexpr const char* kOneAddressUsage = "terminal address 1..255 (one terminal)";
// The help of ADDRS: any addresses, and terminals only (0 is the line's broadcast, which nobody answers).
inline constexpr const char* kAddressesUsage = "terminal addresses: 5, 1,3,5-9";
inline constexpr const char* kTerminalListUsage = "terminal addresses 1..255: 5, 1,3,5-9";

// What a command's address argument takes.
struct AddressRule {
    enum class Count { None, List, One };
    Count count = Count::List;  // None: the command has no address argument
    bool broadcast = true;      // address 0 is taken
    std::string usage = kAddressesUsage;
    // One: the words that refuse a list ("a load runs on one terminal at a time"); empty: "takes one address".
    std::string whyOne{};
    bool required = true;       // the argument must be given

    // The argument's name in the help: ADDR for one address, ADDRS for a list.
    const char* argument() const { return count == Count::One ? "ADDR" : "ADDRS"; }
};

// ADDRS: any addresses 0..255.
AddressRule anyAddresses(std::string usage = kAddressesUsage);
// ADDRS: terminals 1..255.
AddressRule terminalList(std::string usage = kTerminalListUsage);
// ADDR: one terminal 1..255; `whyOne` words the refusal of a list.
AddressRule oneTerminal(std::string whyOne = "", std::string usage = kOneAddressUsage);
// ADDR: one address 0..255.
AddressRule oneAddress(std::string usage);
// No address argument (scan, dif, ports, completion).
AddressRule noAddresses();

// Why `text` does not fit `rule`; empty when it does. The addresses go into `out` when it is given.
std::string addressProblem(const std::string& text, const AddressRule& rule, std::vector<std::uint8_t>* out = nullptr);

}  // namespace zet::cli
