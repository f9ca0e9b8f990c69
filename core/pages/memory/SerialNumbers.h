#pragma once
// Serial numbers for the terminals of the target list: consecutive numbers from a start the technician
// types as "50-12-34-001" (nine digits: six fixed, then the first terminal's three-digit running
// number), or the numbers erased. Each terminal gets a log line and a report line; the running number
// advances per terminal, a failed one uses its number up, and after 999 comes 000 (the run asks first).
// Stop (Cancel) is seen between terminals; a terminal that already took its number keeps its log and
// report lines, and the cancel text follows them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/command/ZET.h"
#include "core/pages/common/ListReport.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/shell/UiHooks.h"

namespace zet {

// `EditSerialNo`'s form: four groups of 2, 2, 2 and 3 digits.
constexpr std::size_t kSerialStartLength = 12;
constexpr int kRunningNumbers = 1000;
// `lblListe` of the page: 15 addresses a line.
constexpr std::size_t kSerialListPerLine = 15;
// The operation-log names.
constexpr const char* kSerialAssignLogName = "ZET Seri No Yükleme";
constexpr const char* kSerialClearLogName = "ZET Seri No Silme";

struct SerialStart {
    std::string fixed;  // six ASCII digits
    int running = 0;    // 0..999
};

// How a typed start reads: Invalid ("Geçersiz ZET Seri No") when it is not of the form "50-12-34-001"
// as far as the fixed part goes, BadNumber ("SerialNoHatalı") when the running number is not three digits.
enum class SerialStartCheck { Ok, Invalid, BadNumber };
SerialStartCheck checkSerialStart(std::string_view text, SerialStart& start);

// The three digits of a running number: numbers of 1,000 and more keep their last three ("000").
std::string runningNumberText(int running);
// The nine characters a terminal gets: the fixed part and the running number's digits.
std::string serialText(const SerialStart& start, int running);
// The 13 bytes of the write: "2", 1, 0, 0, then the nine characters.
std::array<std::uint8_t, 13> serialPayload(const std::string& serial);
// True when `count` terminals from `start` would pass 999 and go on from 000.
bool serialNumbersWrap(const SerialStart& start, std::size_t count);

// stopped is never set: a terminal's command runs to its end.
struct SerialNumberLine : OperationOutcome {
    int address = 0;
    std::string serial;      // the number sent (empty when erasing)
};

class SerialNumberRun {
public:
    SerialNumberRun(const OperationContext& ctx, ListSink& sink)
        : port_(ctx.zet), g_(ctx.g), ui_(ctx.ui), sink_(sink) {}

    // "Listedekilere Yükle": `startText` checked (a bad one: its message, false, nothing sent), the
    // question when the numbers would wrap (no: false, nothing sent), the port ready, then each address
    // in turn. True when the list ran, whatever each terminal's result.
    bool assign(const std::vector<std::uint8_t>& addresses, std::string_view startText);
    // "Listedekileri Sil": each address's serial number erased.
    bool clear(const std::vector<std::uint8_t>& addresses);

    const std::vector<SerialNumberLine>& lines() const { return lines_; }
    // "500000001ZET 5-----Tamam" (the number only when assigning) a line, CR LF; the cancel text at the end.
    const std::string& report() const { return report_; }
    bool stopped() const { return stopped_; }

private:
    // The loop both share: `send` gives a terminal's result and fills its line.
    template <class Send>
    void runList(const std::vector<std::uint8_t>& addresses, Send send);

    ZET& port_;
    ProjectGlobals& g_;
    UiHooks& ui_;
    ListSink& sink_;
    std::vector<SerialNumberLine> lines_;
    std::string report_;
    bool stopped_ = false;
};

}  // namespace zet
