#include "core/pages/network/ComPort.h"

#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"

namespace zet {

namespace {

// Why the port did not open, on a line of its own under the message: on this system a port fails
// for reasons (no device mapped, no permission, in use) that the number alone does not tell.
std::string withReason(std::string message, const std::string& reason) {
    if (!reason.empty()) message += "\r" + reason;
    return message;
}

std::string withReason(std::string message, const ZET& port) {
    return withReason(std::move(message), port.openFailureReason());
}

}  // namespace

std::string ComPortItemText(int comNumber) { return "COM " + std::to_string(comNumber); }

std::string ComPortScanItemText(int comNumber) { return "  " + ComPortItemText(comNumber); }

std::string ComPortDeviceText(const ProjectGlobals& g, int comNumber) {
    const auto device = g.portMap.device(comNumber);
    return device ? *device : g.text(UDil::sNoDevice);
}

std::string ScanPortOpenFailureText(const ProjectGlobals& g, int comNumber) {
    return "Com " + std::to_string(comNumber) + g.text(UDil::sCanNotOpen);
}

namespace {

// A channel left open on the port (the network test keeps its channel when the user goes Back) holds
// the device: it goes first, or the command port would find the port in use by this very program.
void releaseChannel(ZET50LowLevel& channels, const ProjectGlobals& g) { channels.CloseChannel(g.comPortNumber); }

}  // namespace

PortStep TestOpenCommandPort(ZET& port, const ProjectGlobals& g, ZET50LowLevel& channels) {
    releaseChannel(channels, g);
    port.ClosePort();
    const std::uint8_t result =
        port.OpenPort(static_cast<std::uint8_t>(g.comPortNumber), static_cast<std::uint8_t>(g.baudIndex));
    if (result != 0) {
        PortStep step{kWizardPage1, withReason(PortOpenFailureText(g, g.comPortNumber, result), port)};
        // A port whose set-up failed half way is still open; the next pages open it themselves.
        port.ClosePort();
        return step;
    }
    port.ClosePort();
    return {kWizardPage2, {}};
}

PortStep OpenForDetailedScan(ZET& port, const ProjectGlobals& g, ZET50LowLevel& channels) {
    releaseChannel(channels, g);
    port.ClosePort();
    const std::uint8_t result = port.OpenPort(static_cast<std::uint8_t>(g.comPortNumber), kBaudIndex115200);
    if (result != 0) {
        PortStep step{kWizardPage1, withReason(ScanPortOpenFailureText(g, g.comPortNumber), port)};
        port.ClosePort();
        return step;
    }
    return {kWizardPage2, {}};
}

PortStep OpenForCommissioningScan(ZET& port, const ProjectGlobals& g, const ChannelOpen& openChannel,
                                  const ZET50LowLevel& channels) {
    port.ClosePort();
    if (!openChannel) return {kWizardPage1, ScanPortOpenFailureText(g, g.comPortNumber)};
    if (openChannel(g.comPortNumber, kBaudIndex115200)) return {kWizardPage3, {}};
    return {kWizardPage1, withReason(ScanPortOpenFailureText(g, g.comPortNumber), channels.ChannelOpenFailure())};
}

}  // namespace zet
