#include "sim/state/TerminalState.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace zet::sim {

std::string identityText(const std::string& name, const std::string& version) {
    std::string text = name.substr(0, 8);
    text.resize(8, ' ');
    text += version.substr(0, 5);
    text.resize(20, ' ');
    return text;
}

namespace {

struct ModelFacts {
    const char* hardwareName;
    const char* hardwareVersion;
    const char* softwareName;
    const char* softwareVersion;
    const char* serialPrefix;
};

// An Andon terminal's parameter block as it leaves the factory: the melodies of functions 1..7 and a
// spare byte, a time-out of 300 s for each function, two spare bytes, then how long a melody plays and
// how long a flashing lamp stays on and off (1000 ms each). 16-bit values low byte first.
constexpr std::array<std::uint8_t, 28> kAndonFactoryParameters = {
    1, 2, 3, 4, 5, 6, 7, 0,
    0x2C, 0x01, 0x2C, 0x01, 0x2C, 0x01, 0x2C, 0x01, 0x2C, 0x01, 0x2C, 0x01, 0x2C, 0x01,
    0, 0,
    0xE8, 0x03, 0xE8, 0x03,
};

ModelFacts factsOf(Model model) {
    switch (model) {
    case Model::Zet21: return {"KEYZET", "2.1", "BIOS", "2.15", "K2"};
    case Model::Zet30: return {"KEYZET", "3.0", "BIOS", "3.02", "K3"};
    case Model::Andon: return {"ANDONZET", "1.0", "ANDON", "1.20", "A1"};
    case Model::Zet50: break;
    }
    return {"KEYZET", "5.0", "BIOS", "5.41", "K5"};
}

}  // namespace

TerminalState defaultTerminal(Model model, std::uint8_t address, std::uint32_t baud) {
    const ModelFacts facts = factsOf(model);
    TerminalState t;
    t.address = address;
    t.baud = baud;
    t.model = model;
    t.hardwareIdentity = identityText(facts.hardwareName, facts.hardwareVersion);
    t.softwareIdentity = identityText(facts.softwareName, facts.softwareVersion);
    t.itVersion = "IT 1.07 2024.11.04  ";
    char serial[16];
    std::snprintf(serial, sizeof serial, "%s%07u", facts.serialPrefix, static_cast<unsigned>(address));
    t.serialNumber = serial;
    for (std::size_t line = 0; line < t.basic.displayLines.size(); ++line) t.basic.displayLines[line] = std::string(20, ' ');
    if (model == Model::Andon)
        std::copy(kAndonFactoryParameters.begin(), kAndonFactoryParameters.end(),
                  t.memory.fram.begin() + MemoryState::kAndonParametersAt);
    return t;
}

}  // namespace zet::sim
