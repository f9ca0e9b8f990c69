#pragma once
// What the list pages (BIOS, IT, resets) share in showing their list and their summary.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/shell/ProjectGlobals.h"
#include "core/shell/UiHooks.h"

namespace zet {

// `lblListe`: the addresses with "-" after each, CR LF after every `perLine`-th, the last character cut.
std::string addressListLabel(const std::vector<std::uint8_t>& addresses, std::size_t perLine);
// The start of a terminal's summary line: "ZET " and the address filled with "-" to 10 characters
// ("ZET 5-----").
std::string listSummaryHead(int address);
// What every list operation tells whoever shows it, beside the runner's progress and status.
class ListSink {
public:
    virtual ~ListSink() = default;
    // Terminal `index` (0-based) of `count` starts: its address.
    virtual void terminalStarted(std::size_t /*index*/, std::size_t /*count*/, int /*address*/) {}
};

// "Tamam" / "Ok" for 0, otherwise the result text of the code.
std::string listResultText(const ProjectGlobals& g, std::uint8_t code);
// What a terminal's part of a list walk says about the rest of the list.
enum class ListStep {
    Next,  // on to the next terminal
    End,   // the list ends here (a lost port: no terminal after this one can be reached)
    Stop,  // Stop came during this terminal: the list ends here, cancelled
};

// The walk every list operation makes over the target list: before each terminal the window gets its
// turn and Stop is asked, then the target address is set and the sink told; `work(i, address)` does the
// terminal's part (`i` is its place in the list). Returns true when Stop ended the list (before a
// terminal or during one).
template <class Work>
bool walkTargetList(ProjectGlobals& g, UiHooks& ui, ListSink& sink, const std::vector<std::uint8_t>& addresses,
                    Work work) {
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        ui.processEvents();
        if (ui.stopRequested()) return true;
        const std::uint8_t address = addresses[i];
        g.targetAddress = address;
        sink.terminalStarted(i, addresses.size(), address);
        const ListStep step = work(i, address);
        if (step == ListStep::Stop) return true;
        if (step == ListStep::End) break;
    }
    return false;
}

// A whole report line: the head, "Tamam" / "Ok" or the result text padded or cut to 20 characters,
// CR LF ("ZET 5-----Tamam               ").
std::string listReportLine(const ProjectGlobals& g, int address, std::uint8_t code);
// The same with a text of its own in place of the result ("ZET 5-----İşlem İptal Edildi  ").
std::string listReportTextLine(int address, const std::string& text);

}  // namespace zet
