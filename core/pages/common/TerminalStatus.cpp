/*
 * Asks a terminal for its identity and status and turns the answers into display texts. The labels
 * come from the shared globals that the identify fills.
 */
#include "core/pages/common/TerminalStatus.h"

#include "core/shell/UDil.h"

namespace zet {

std::string trimmedIdentity(const std::string& text) {
    const auto pad = [](char c) { return c == ' ' || c == '\0'; };
    std::size_t first = 0, last = text.size();
    while (first < last && pad(text[first])) ++first;
    while (last > first && pad(text[last - 1])) --last;
    // Padding inside the text stays; padding alone gives an empty string, which versionLabels
    // tests for.
    return text.substr(first, last - first);
}

VersionLabels versionLabels(const ProjectGlobals& g) {
    const std::string hardware = trimmedIdentity(g.result.hardwareIdentity);
    if (hardware.empty()) return {g.text(UDil::sHardwareVersion), g.text(UDil::sSoftwareVersion)};
    return {hardware, trimmedIdentity(g.result.softwareIdentity)};
}

TerminalStatus pollTerminalStatus(ZET& port, std::uint8_t address) {
    ProjectGlobals& g = port.globals();
    TerminalStatus status;
    const std::uint8_t identity = port.ReadIdentity(address);
    // Built whatever the identify returned, and before the poll can touch g.result.
    status.versions = versionLabels(g);
    status.identityResult = ResultText(g, identity);
    status.pollResult = ResultText(g, port.PollTerminal(address));
    return status;
}

bool portReady(ZET& zet, UiHooks& ui) {
    // Zero means ready; any other value goes into the message.
    const std::uint8_t step = zet.PreparePort();
    if (step == 0) return true;
    ui.message(DialogKind::Error, "", PortOpenFailureMessage(zet, zet.globals().comPortNumber, step));
    return false;
}

}  // namespace zet
