#pragma once
// The four list operations on the interpreter table (IT) and the data a terminal keeps, each over the
// target list with a summary at the end:
//   IT load         the IT file into flash from 0x4500, optionally the variables' first values, restart
//                   (low-level channel);
//   IT reset        interpreter stopped, the table's first sector erased, restart (command port);
//   FIFO reset      interpreter stopped, every FIFO record deleted (low-level channel);
//   initial values  parameter 20 reset, the variables' first values loaded (low-level channel).
// The three that wipe data ask first. Stop (Cancel) ends an IT load at once, before its next block,
// and every list after the current terminal; the terminal keeps its log and summary lines.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/channel/ZET50LowLevel.h"
#include "core/command/ZET.h"
#include "core/pages/common/ListReport.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/shell/UiHooks.h"

namespace zet {

enum class ItListKind { ItLoad, ItReset, FifoReset, InitialValues };

// What one terminal of the list got; stopped: Stop ended its IT load between two blocks.
struct ItListLine : OperationOutcome {
    int address = 0;
};

struct ItLoadOptions {
    std::filesystem::path file;
    bool firstValues = false;  // load the IT variables' first values after the table
};

class ItListRun {
public:
    static constexpr std::uint32_t kItFlashAddress = 0x4500;
    static constexpr std::size_t kItBlockBytes = 64;
    static constexpr auto kAutoRetryPause = std::chrono::milliseconds(100);

    ItListRun(const OperationContext& ctx, ListSink& sink)
        : port_(ctx.zet), channels_(ctx.channels), g_(ctx.g), ui_(ctx.ui), sink_(sink) {}

    // The common frame: the data-loss question for the pages that wipe data (no: false, nothing
    // sent), the IT file checked before the first terminal (refused: message, false), the link opened
    // (failure: message, false), each terminal's step, its log line and summary line. True when the
    // list ran, whatever each terminal's result.
    bool run(ItListKind kind, const std::vector<std::uint8_t>& addresses, const ItLoadOptions& options = {});

    const std::vector<ItListLine>& lines() const { return lines_; }
    // "ZET 5-----" and the result text padded to 20, a line each; the cancel text at the end.
    const std::string& summary() const { return summary_; }
    // Stop ended the list before its end.
    bool stopped() const { return stopped_; }

    // The steps for one terminal; each returns its result. Public for the tests.
    std::uint8_t loadIt(std::uint8_t address, bool firstValues, bool& stopped);
    std::uint8_t resetIt(std::uint8_t address);
    std::uint8_t resetFifo(std::uint8_t address);
    std::uint8_t loadInitialValues(std::uint8_t address);
    // The IT file read for loading: false (message shown) when it cannot be, is empty or is larger
    // than 122,880 bytes (by its own size, not by what was read of it).
    bool readItFile(const std::filesystem::path& file);

private:
    bool openLink(ItListKind kind);
    void closeLink(ItListKind kind);

    ZET& port_;
    ZET50LowLevel& channels_;
    ProjectGlobals& g_;
    UiHooks& ui_;
    ListSink& sink_;
    std::vector<std::uint8_t> image_;
    std::uintmax_t imageSize_ = 0;
    std::vector<ItListLine> lines_;
    std::string summary_;
    bool stopped_ = false;
};

// The operation-log name of each list ("IT Yüklendi", "IT Resetlendi", "FIFO Resetlendi"). The initial
// values page logs "FIFO Resetlendi" too: the people and tools that read the log count those lines.
const char* itListLogName(ItListKind kind);
// `lblListe` of the IT pages: 20 addresses a line.
constexpr std::size_t kItListPerLine = 20;

}  // namespace zet
