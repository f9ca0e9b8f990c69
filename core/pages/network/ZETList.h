#pragma once
// The rules of the target list page: which addresses a multi-terminal operation works on, chosen as
// one address, a range, the last scan's finds or a hand-built list; and the list as pages show it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/shell/ProjectGlobals.h"

namespace zet {

constexpr int kLowestAddress = 0;
constexpr int kHighestAddress = 255;

// What the target list page keeps for the rest of the run (not saved to disk): its three fields and
// its hand-built list, shown again the next time the page opens.
struct ZETListMemory {
    std::uint8_t lastSingleAddress = 1;
    std::uint8_t lastRangeStart = 1;
    std::uint8_t lastRangeEnd = 1;
    // The hand-built list in list order, ended by the first 0.
    std::array<std::uint8_t, 256> handMadeList{};
};

// A typed value brought into 0..255.
int ClampAddress(int value);

// The address as the list box shows it: right-aligned in 3 characters ("  7", " 42", "255"), so
// that sorting the texts sorts the numbers.
std::string AddressText(int address);

// The four ways of choosing, in the order of the page's radio buttons.
enum class TargetMode { One, Interval, NetScan, List };

// Which fields a way of choosing uses: the single address, the range, or the hand-built list's
// controls (its address field, Add, Remove and the list box).
struct TargetModeFields {
    bool single = false;
    bool range = false;
    bool list = false;
};
TargetModeFields FieldsOf(TargetMode mode);

// The hand-built list: distinct addresses in ascending order, at most 255 of them.
class HandBuiltList {
public:
    enum class AddOutcome { Added, Duplicate, OutOfRange, Full };

    // The list remembered from the last visit: the bytes up to the first 0.
    static HandBuiltList Remembered(const std::array<std::uint8_t, 256>& handMadeList);

    // Duplicate and OutOfRange change nothing; Full when all other 255 addresses are already there.
    AddOutcome add(int address);
    // Removes the entry at `index` (list order); false when there is none.
    bool removeAt(std::size_t index);
    // Writes the list into `handMadeList` after clearing all of it. An address 0 ends the list there,
    // so a list holding 0 is remembered as empty.
    void rememberIn(std::array<std::uint8_t, 256>& handMadeList) const;

    const std::vector<std::uint8_t>& addresses() const { return addresses_; }
    bool empty() const { return addresses_.empty(); }

private:
    std::vector<std::uint8_t> addresses_;
};

// The values of the page's fields when Next is chosen.
struct TargetFields {
    int single = 1;
    int rangeStart = 1;
    int rangeEnd = 1;
};

enum class TargetListOutcome {
    Built,      // the target list is set (it may be empty: a range whose end is below its start)
    BuiltCut,   // the range named more addresses than the list holds: set to its first 255
    NoScanYet,  // the scan mode before any network scan ran in this run
    ListEmpty,  // the list mode with an empty hand-built list
};

// Builds the target list the way `mode` says. On NoScanYet and ListEmpty `out` is untouched.
TargetListOutcome BuildTargetList(TargetMode mode, const TargetFields& fields, const ScanResult& scan,
                                  const HandBuiltList& handBuilt, TargetList& out);

// How many addresses a line of the list text holds, by page.
constexpr int kListTextLine15 = 15;
constexpr int kListTextLine20 = 20;

// The target list as operation pages show it: each address followed by "-", CR LF after every
// `perLine`-th address, and the last character removed (so a list that does not end a line ends
// without "-", and one that does ends with "-" and CR).
std::string TargetListText(const TargetList& list, int perLine);

}  // namespace zet
