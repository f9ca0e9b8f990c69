// BIOS blocks (command 3): the terminal's loader keeps each block at its image offset, and when the
// last block of its series arrives it checks the load. A good load runs: the terminal leaves setup mode
// and reports the identity the image carries. A bad one leaves the terminal in setup mode, waiting for
// a BIOS. The load stays in place after the check, so a last block sent again (its answer lost) meets the
// same verdict.
//
// The loader listens after a restart, and always in setup mode; a running terminal that was not
// restarted refuses blocks as impossible. Blocks outside the series' loaded range are refused as bad
// parameters, which is how a 5.0 image sent to a 2.1 terminal (or the other way round) shows.

#include "core/protocol/ProtocolCatalogue.h"
#include "sim/SimTerminal.h"
#include "sim/commands/MemoryCommandFamilies.h"
#include "sim/state/BiosImage.h"

namespace zet::sim {

namespace {

constexpr std::size_t kOffsetBytes = 2;

using Args = std::span<const std::uint8_t>;
using Answer = std::optional<SimAnswer>;

const BiosLayout& layoutOf(Model model) { return model == Model::Zet21 ? kBiosLayout21 : kBiosLayout50; }

bool isBlockOffset(const BiosLayout& layout, std::size_t offset) {
    return offset >= layout.firstOffset && offset + BiosLayout::kBiosBlockSize <= layout.endOffset &&
           (offset - layout.firstOffset) % BiosLayout::kBiosBlockSize == 0;
}

void checkLoad(TerminalState& s, const BiosLayout& layout) {
    const auto image = s.memory.biosLoad();
    if (biosImageValid(image, layout)) {
        s.setupMode = false;
        s.softwareIdentity = biosIdentity(image, layout);
    } else {
        s.setupMode = true;
    }
}

Answer biosBlock(SimTerminal& t, Args args, const SimNow&) {
    TerminalState& s = t.state();
    if (s.model == Model::Andon) return answerStatus(kStatusUnknownCommand);
    if (args.size() != kOffsetBytes + BiosLayout::kBiosBlockSize) return answerStatus(kStatusBadParameter);
    if (!s.setupMode && !s.memory.biosLoaderListening()) return answerStatus(kStatusImpossible);
    const BiosLayout& layout = layoutOf(s.model);
    const std::size_t offset = request::u16le(args, 0);
    if (!isBlockOffset(layout, offset)) return answerStatus(kStatusBadParameter);
    s.memory.storeBiosBlock(offset, args.subspan(kOffsetBytes));
    if (offset == layout.lastBlockOffset()) checkLoad(s, layout);
    return answerStatus(kStatusOk);
}

}  // namespace

void registerBiosCommands(CommandTable& table) { table.add(cmd::kBiosBlock, biosBlock); }

}  // namespace zet::sim
