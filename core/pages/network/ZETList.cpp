/*
 * Turns the choices of the target list page into the addresses an operation works on, and formats
 * them as text. A hand-built list is restored from a zero-terminated array, edited in memory and
 * written back to it; building then takes that list, one address, a range or the scan's finds.
 * Typed numbers are clamped when building, whereas adding to the hand-built list rejects those out
 * of range.
 */
#include "core/pages/network/ZETList.h"

#include <algorithm>

namespace zet {

int ClampAddress(int value) { return std::clamp(value, kLowestAddress, kHighestAddress); }

std::string AddressText(int address) {
    std::string digits = std::to_string(address);
    constexpr std::size_t kWidth = 3;
    if (digits.size() < kWidth) digits.insert(0, kWidth - digits.size(), ' ');
    return digits;
}

TargetModeFields FieldsOf(TargetMode mode) {
    switch (mode) {
        case TargetMode::One: return {.single = true};
        case TargetMode::Interval: return {.range = true};
        case TargetMode::NetScan: return {};
        case TargetMode::List: return {.list = true};
    }
    return {};
}

HandBuiltList HandBuiltList::Remembered(const std::array<std::uint8_t, 256>& handMadeList) {
    HandBuiltList list;
    for (const std::uint8_t address : handMadeList) {
        if (address == 0) break;
        list.add(address);
    }
    return list;
}

HandBuiltList::AddOutcome HandBuiltList::add(int address) {
    if (address < kLowestAddress || address > kHighestAddress) return AddOutcome::OutOfRange;
    const auto value = static_cast<std::uint8_t>(address);
    // The binary search needs the ascending order that inserting at this position preserves: with
    // 3 and 9 stored, 5 goes in before 9.
    const auto at = std::lower_bound(addresses_.begin(), addresses_.end(), value);
    // Tested before the size, so an address already in a full list is reported as Duplicate, not
    // Full.
    if (at != addresses_.end() && *at == value) return AddOutcome::Duplicate;
    if (addresses_.size() >= TargetList::kMaxCount) return AddOutcome::Full;
    addresses_.insert(at, value);
    return AddOutcome::Added;
}

bool HandBuiltList::removeAt(std::size_t index) {
    if (index >= addresses_.size()) return false;
    addresses_.erase(addresses_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void HandBuiltList::rememberIn(std::array<std::uint8_t, 256>& handMadeList) const {
    // Clearing first removes the tail of a longer earlier list, which would otherwise be read back
    // as further entries.
    handMadeList.fill(0);
    std::copy(addresses_.begin(), addresses_.end(), handMadeList.begin());
}

TargetListOutcome BuildTargetList(TargetMode mode, const TargetFields& fields, const ScanResult& scan,
                                  const HandBuiltList& handBuilt, TargetList& out) {
    std::vector<std::uint8_t> addresses;
    switch (mode) {
        case TargetMode::One:
            addresses.push_back(static_cast<std::uint8_t>(ClampAddress(fields.single)));
            break;
        case TargetMode::Interval:
            // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end
            // the loop. Clamping both ends turns 250..300 into 250..255.
            for (int a = ClampAddress(fields.rangeStart); a <= ClampAddress(fields.rangeEnd); ++a)
                addresses.push_back(static_cast<std::uint8_t>(a));
            break;
        case TargetMode::NetScan:
            // Element 0 tells whether a scan ran, so address 0 is never taken from a scan.
            if (scan[0] == 0) return TargetListOutcome::NoScanYet;
            for (int a = 1; a <= kHighestAddress; ++a)
                if (scan[static_cast<std::size_t>(a)] == 1) addresses.push_back(static_cast<std::uint8_t>(a));
            break;
        case TargetMode::List:
            if (handBuilt.empty()) return TargetListOutcome::ListEmpty;
            addresses = handBuilt.addresses();
            break;
    }
    // A range 0..255 names 256 addresses; the target list holds 255.
    const bool cut = addresses.size() > TargetList::kMaxCount;
    // Keeps the front of the list: 0..255 loses address 255.
    if (cut) addresses.resize(TargetList::kMaxCount);
    out.addresses = std::move(addresses);
    return cut ? TargetListOutcome::BuiltCut : TargetListOutcome::Built;
}

std::string TargetListText(const TargetList& list, int perLine) {
    std::string text;
    int onLine = 0;
    for (const std::uint8_t address : list.addresses) {
        text += std::to_string(address) + "-";
        // A perLine of 0 or less gives no line breaks. With 2 per line, 1, 2, 3 become "1-2-", CR
        // LF, "3".
        if (perLine > 0 && ++onLine == perLine) {
            text += "\r\n";
            onLine = 0;
        }
    }
    if (!text.empty()) text.pop_back();
    return text;
}

}  // namespace zet
