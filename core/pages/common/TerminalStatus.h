#pragma once
// What the pages that work on one terminal show of it while they wait: its version texts and the result
// of the last poll, refreshed by the page's status timer every 300 ms.

#include <cstdint>
#include <string>

#include "core/command/ZET.h"
#include "core/shell/UiHooks.h"

namespace zet {

// An identity or version text without the spaces and NULs that pad it to its width.
std::string trimmedIdentity(const std::string& text);

// The page's version labels after an identify: the hardware and software texts of the answer, trimmed,
// or the captions "Donanım Versiyon" / "Yazılım Versiyon" when the hardware text is empty.
struct VersionLabels {
    std::string hardware;
    std::string software;
};
VersionLabels versionLabels(const ProjectGlobals& g);

struct TerminalStatus {
    VersionLabels versions;
    std::string identityResult;  // the identify's result text
    std::string pollResult;      // the poll's result text: what `txtStatus` shows at the end
};

// One tick of the status timer: the identity (command 99), then a poll (command 70) of `address`.
TerminalStatus pollTerminalStatus(ZET& port, std::uint8_t address);

// The port of g.comPortNumber open at the current rate (the page or zetctl opened it already); false,
// with the port's message shown, when it cannot be opened.
bool portReady(ZET& zet, UiHooks& ui);

// The interval of the status timer.
constexpr int kStatusPollIntervalMs = 300;

}  // namespace zet
