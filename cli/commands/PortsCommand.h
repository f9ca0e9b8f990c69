#pragma once
// zetctl ports: the machine's serial ports as zetctl and zettools number them, with what udev knows of
// each (USB vendor, model, serial number, by-id name): the first thing to run after plugging in an
// adapter. It opens no port.

#include <iosfwd>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/ExitStatus.h"
#include "core/serial/PortList.h"

namespace zet::cli {

// The list a line each, or a JSON object each with --json. Returns the exit status: 0, or 1 when no
// COM number reaches a device that is there.
ExitStatus printPortList(const std::vector<PortListEntry>& list, bool json, std::ostream& out);

}  // namespace zet::cli
