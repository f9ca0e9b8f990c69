#pragma once
// Everything one simulated terminal is and holds.

#include <cstdint>
#include <string>

#include "sim/SimTypes.h"
#include "sim/state/BasicState.h"
#include "sim/state/MemoryState.h"

namespace zet::sim {

struct TerminalState {
    std::uint8_t address = 1;
    std::uint32_t baud = 115200;
    Model model = Model::Zet50;

    // Identity texts as the terminal sends them: 20 characters (code page 1254 bytes), the model name
    // in characters 1..8 and the version in 9..13. The serial number has 9 characters.
    std::string hardwareIdentity;
    std::string softwareIdentity;
    std::string itVersion;  // empty: no interpreter table loaded
    std::string serialNumber;

    bool setupMode = false;    // no working BIOS: every command but BIOS loading answers status 1
    std::uint8_t runMode = 0;  // status bits 4..5: 0 Single, 1 OnSM, 2 OffSM, 3 RSM

    BasicState basic;
    MemoryState memory;
};

// A 20-character identity text: name in characters 1..8, version in 9..13, padded with spaces.
std::string identityText(const std::string& name, const std::string& version);

// A terminal of a model as it leaves the factory: identity texts, serial number, memories.
TerminalState defaultTerminal(Model model, std::uint8_t address, std::uint32_t baud);

}  // namespace zet::sim
