#pragma once
// The Andon page's work on one Andon terminal, for both page variants (see AndonLayout.h): watching its
// lamps, switching its function outputs by hand, giving it a network address (directly, at random, or
// by its serial number over the whole line) and writing and reading its parameter block. The two pages,
// their read-back dialog and zetctl's `andon` commands run these.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/command/ZET.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/pages/common/TerminalStatus.h"
#include "core/pages/parameters/AndonLayout.h"
#include "core/shell/UiHooks.h"

namespace zet {

// How often each variant polls its terminal.
constexpr int kAndonZetTickMs = 200;
constexpr int kAndonSeriTickMs = 8;
// The identity is read again on the tick after this many ticks.
constexpr int kAndonTicksBetweenIdentities = 20;
// The serial number the address search is given has exactly this many characters.
constexpr std::size_t kAndonSerialLength = 9;
// The highest address the search tries (it starts at 0).
constexpr int kAndonLastSearchAddress = 255;

// A lamp group whose value changed since it was last drawn: the page repaints its lamps.
struct AndonGroupChange {
    int group = 0;
    std::uint32_t value = 0;
    bool operator==(const AndonGroupChange&) const = default;
};

// What one tick of the page's timer learned.
struct AndonTick {
    std::optional<VersionLabels> versions;  // on the ticks that read the identity again
    std::uint8_t statusResult = kResultOk;
    std::string statusText;                 // what `txtStatus` shows
    bool lampsDrawn = false;                // false: the lamps stay as they are
    std::vector<AndonGroupChange> changes;  // the groups to repaint, group 0 first
};

// The tick counters of the two pages. They live as long as the program: a page opened again goes on
// counting towards its next identity read where the last one of its kind stopped.
struct AndonMemory {
    int zetTicks = 0;
    int seriTicks = 0;
    int& ticks(AndonVariant variant) { return variant == AndonVariant::Zet ? zetTicks : seriTicks; }
};

// The lamps of one page: the value each lamp group was last drawn with (all zero, all lamps off, when
// the page opens), and the tick counter of its kind in `memory`.
class AndonWatcher {
public:
    AndonWatcher(ZET& port, AndonVariant variant, AndonMemory& memory);

    AndonVariant variant() const { return variant_; }
    // The address refresh: the identity of `address` and what the version labels show.
    VersionLabels refreshIdentity(std::uint8_t address);
    // One tick: the identity again every 21st tick, then the inputs (command 89) and the status (70).
    // The lamps come from the status words of that answer; a status word the answer did not carry is
    // dark. A failed status read (a result above 15) puts every lamp of the Zet variant out and draws
    // nothing in the Seri variant, whose lamps keep what they showed.
    AndonTick tick(std::uint8_t address);
    // The value group `group` was last drawn with.
    std::uint32_t drawnGroup(int group) const { return drawn_.at(static_cast<std::size_t>(group)); }
    // Whether lamp `lamp` (1-based) was last drawn lit.
    bool lampLit(int lamp) const;
    // The terminal no longer answers at the watched address (it took another one): every lamp goes out.
    // Gives the groups to repaint.
    std::vector<AndonGroupChange> putOut();

private:
    void draw(const AndonLampWords& words, AndonTick& out);

    ZET& port_;
    AndonVariant variant_;
    int& ticks_;
    std::vector<std::uint32_t> drawn_;
};

// stopped: the first-change question was answered no (the image and the outputs stay); reachedTerminal:
// the image was sent.
using AndonOutputOutcome = OperationOutcome;

// The function output image of one page (all clear when the page opens) and the question before its
// first change: sending the image switches off every output the image does not hold, including those
// another page or another PC switched on.
class AndonOutputs {
public:
    explicit AndonOutputs(AndonVariant variant) : variant_(variant) {}

    // Sets or clears the bit of check box `box` and sends the whole image (command 254, 20 bytes). The
    // first change asks first; after a no nothing changes and the next change asks again. A failed send
    // shows its result text; the image keeps the change.
    AndonOutputOutcome change(const OperationContext& ctx, std::uint8_t address, int box, bool on);
    const AndonOutputImage& image() const { return image_; }
    bool confirmed() const { return confirmed_; }

private:
    AndonVariant variant_;
    AndonOutputImage image_{};
    bool confirmed_ = false;
};

// Command 250's modes as the page uses them.
enum class AndonAddressMode : std::uint8_t {
    Direct = 0,    // the addressed terminal takes the new address
    Random = 2,    // the addressed terminal draws an address of its own, up to the new address
    BySerial = 3,  // the terminal whose serial number matches takes the new address
};

// The log line's operation column for a change of address.
constexpr const char* kAndonAddressLogName = "Andon Adres Ayarla";

// stopped: the question was answered no (nothing was sent); reachedTerminal: the request went out.
struct AndonAddressOutcome : OperationOutcome {
    bool newAddressAnswered = false;  // Direct: a terminal answered at the new address before the change
    // Direct, after the change went through: the identity read at the new address (0: it answers there).
    std::uint8_t readBackResult = kResultNoAnswer;
    std::string readBackHardware;
};

// How a change of address ended, for the page's label: the new address read back, the random draw
// asked for, or why not.
std::string andonAddressEnding(const ProjectGlobals& g, const AndonAddressOutcome& outcome, AndonAddressMode mode,
                               std::uint8_t newAddress);
// How a write of the parameter block ended, for the page's label.
std::string andonParametersEnding(const ProjectGlobals& g, std::uint8_t result);

// Sets the address of the terminal at `address` (Direct or Random). It asks first; for Direct it polls
// the new address before and warns in the question when a terminal answers there already (two
// terminals would then share one address); after a Direct change it reads the identity at the new
// address. The change goes to the operation log with its result; a
// failure shows its result text. A new address of 0 is refused (133, nothing sent or asked).
AndonAddressOutcome setAndonAddress(const OperationContext& ctx, std::uint8_t address, AndonAddressMode mode,
                                    std::uint8_t newAddress);

// stopped: Stop ended the search before it tried every address.
struct AndonSearchOutcome : OperationOutcome {
    std::optional<std::uint8_t> foundAt;  // the address whose terminal took the new address
    int requestsSent = 0;
    bool refused = false;  // the serial number does not have 9 characters (or the new address is 0)
};

// Gives the terminal with serial number `serial` the address `newAddress`: asks address `from`, `from` + 1
// and so on up to 255, and ends at the first that answers with code 0 ("Adres Ayarlandı"). The address
// tried goes to `ui` as status text (the page shows it on the button). A second copy of an answer
// is stale input the next exchange discards; it never counts as another terminal found.
AndonSearchOutcome searchAndonBySerial(const OperationContext& ctx, std::uint8_t newAddress, const std::string& serial,
                                       std::uint8_t from = 0);

// Writes the parameter block (28 bytes at FRAM 100); a failure shows its result text.
std::uint8_t writeAndonParameters(const OperationContext& ctx, std::uint8_t address, const AndonParameters& parameters);

// Reads the parameter block back (32 bytes at FRAM 100); a failure shows its result text and gives none.
std::optional<AndonParameters> readAndonParameters(const OperationContext& ctx, std::uint8_t address);

}  // namespace zet
