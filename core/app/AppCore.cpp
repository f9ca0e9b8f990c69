#include "core/app/AppCore.h"

#include "core/pages/network/ComPort.h"
#include "core/protocol/LineRates.h"
#include "core/shell/Config.h"
#include "core/shell/ControlEscape.h"

namespace zet {

// systemClock_ is passed before it is constructed, which works because it is declared ahead of g,
// the first member given the clock.
AppCore::AppCore() : AppCore(DataHome::fromEnvironment(), systemClock_) {}

AppCore::AppCore(DataHome home, Clock& clock)
    : clock_(&clock), g(std::move(home), clock), port(g, opener_), channels(g, opener_),
      desktop(g.home.desktopStateFile()) {
    opener_.target = &systemPorts_;
}

std::vector<std::string> AppCore::start(const std::string& lang) {
    std::vector<std::string> problems;
    if (std::string error = g.home.createFolders(); !error.empty()) problems.push_back(std::move(error));
    Config config = loadConfig(g.home.configFile());
    problems.insert(problems.end(), config.errors.begin(), config.errors.end());
    g.portMap = buildPortMap(config.ports, problems);
    g.languageIndex = config.languageIndex.value_or(0);
    port.setExchangeHeadStart(std::chrono::milliseconds(config.exchangeHeadStartMs.value_or(0)));
    g.remoteAccessCode = config.remoteAccessCode.value_or(kDefaultRemoteAccessCode);
    g.defaultTerminalPassword = config.defaultTerminalPassword.value_or(kDefaultTerminalPassword);
    if (const auto chosen = parseLanguage(lang)) g.languageIndex = *chosen;
    // They repeat what the config file and the environment hold: shown with their controls escaped.
    for (std::string& problem : problems) problem = escapeControls(problem);
    return problems;
}

void AppCore::loadDesktopState() {
    desktop.load();
    const DesktopState& state = desktop.state();
    if (state.comPort) g.comPortNumber = *state.comPort;
    if (!state.rate) return;
    // Only a rate the communication page offers.
    for (int index = 0; index < kOfferedBaudCount; ++index)
        if (kBaudRates[static_cast<std::size_t>(index)] == *state.rate) g.baudIndex = index;
}

std::string rememberPortChoice(const ProjectGlobals& g, DesktopMemory& desktop) {
    if (g.comPortNumber < 1 || g.comPortNumber > kComPortCount) return {};
    if (g.baudIndex < 0 || g.baudIndex >= kOfferedBaudCount) return {};
    return desktop.rememberPort(g.comPortNumber, kBaudRates[static_cast<std::size_t>(g.baudIndex)]);
}

int AppCore::choosePort(const std::string& portText) {
    const auto com = comNumberOf(portText);
    const int number = com ? *com : kTypedDevicePort;
    if (!com) g.portMap.set(kTypedDevicePort, portText);
    g.comPortNumber = number;
    return number;
}

std::optional<int> comNumberOf(std::string text) {
    if (text.size() >= 3 && (text.compare(0, 3, "COM") == 0 || text.compare(0, 3, "com") == 0)) text.erase(0, 3);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    // "COM3" is cut to "3" and gives 3; "COM10" leaves two characters, so it counts as a device
    // path.
    if (text.size() != 1 || text[0] < '1' || text[0] > '9') return std::nullopt;
    return text[0] - '0';
}

}  // namespace zet
