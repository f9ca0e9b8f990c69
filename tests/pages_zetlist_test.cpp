// The target list rules: the four ways of choosing, the hand-built list, and the list as pages show it.

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "core/pages/network/ZETList.h"

namespace zet {
namespace {

using Addresses = std::vector<std::uint8_t>;

// The loop counter is an int because a byte counter could never exceed 255, so a range ending
// there would not stop. A last below first gives an empty list.
Addresses range(int first, int last) {
    Addresses out;
    for (int a = first; a <= last; ++a) out.push_back(static_cast<std::uint8_t>(a));
    return out;
}

// Byte 0 says that a scan ran and the other bytes mark the addresses that answered. It is set even
// when found is empty, which keeps a scan without finds apart from no scan at all.
ScanResult scanFinding(const Addresses& found) {
    ScanResult scan{};
    scan[0] = 1;
    for (const std::uint8_t a : found) scan[a] = 1;
    return scan;
}

// What add returns is dropped here, so a refused address would go unnoticed. Callers may pass
// addresses in any order, since the list sorts them itself.
HandBuiltList handBuilt(const Addresses& entered) {
    HandBuiltList list;
    for (const std::uint8_t a : entered) list.add(a);
    return list;
}

TEST(TargetList, IsBuiltAsTheChosenWaySays) {
    struct Case {
        const char* name;
        TargetMode mode;
        TargetFields fields;
        ScanResult scan;
        Addresses handEntered;
        Addresses expected;
    };
    // Address 9 is a real find and 10 holds a nonzero byte that is not 1, so a check for nonzero
    // would wrongly give 9 and 10.
    ScanResult oddBytes = scanFinding({9});
    oddBytes[10] = 2;  // only 1 means "answered"
    const std::vector<Case> cases = {
        {"one address", TargetMode::One, {42, 1, 1}, {}, {}, {42}},
        {"range in ascending order", TargetMode::Interval, {1, 250, 255}, {}, {}, range(250, 255)},
        {"range ending below its start is empty", TargetMode::Interval, {1, 5, 3}, {}, {}, {}},
        {"range of one", TargetMode::Interval, {1, 7, 7}, {}, {}, {7}},
        {"scan finds in ascending order", TargetMode::NetScan, {}, scanFinding({200, 3, 17}), {}, {3, 17, 200}},
        {"scan bytes other than 1 are not finds", TargetMode::NetScan, {}, oddBytes, {}, {9}},
        {"scan that found nothing", TargetMode::NetScan, {}, scanFinding({}), {}, {}},
        {"hand-built list in list order", TargetMode::List, {}, {}, {200, 7, 42}, {7, 42, 200}},
    };
    for (const Case& c : cases) {
        // The 99 stands for an earlier list. Building must replace it, even where the result is
        // empty; appending to it or leaving it would fail the comparison.
        TargetList out{{99}};
        // An empty range and a scan without finds also count as Built. Only the list itself shows
        // that nothing was chosen.
        EXPECT_EQ(BuildTargetList(c.mode, c.fields, c.scan, handBuilt(c.handEntered), out), TargetListOutcome::Built)
            << c.name;
        EXPECT_EQ(out.addresses, c.expected) << c.name;
    }
}

TEST(TargetList, RangeOfAll256IsCutToThe255AListHoldsAndSaysSo) {
    TargetList out;
    // The fields are the single address, then the first and last of the range. From 0 to 255 makes
    // 256 addresses, one too many, so the last one, 255, is dropped.
    EXPECT_EQ(BuildTargetList(TargetMode::Interval, {1, 0, 255}, {}, HandBuiltList{}, out), TargetListOutcome::BuiltCut);
    EXPECT_EQ(out.addresses, range(0, 254));
    EXPECT_EQ(BuildTargetList(TargetMode::Interval, {1, 1, 255}, {}, HandBuiltList{}, out), TargetListOutcome::Built)
        << "255 addresses fit";
}

TEST(TargetList, IsLeftAsItWasWhenThereIsNothingToBuildItFrom) {
    ScanResult noScanButMarks{};
    // Without the check of byte 0, this mark would produce a list holding address 5.
    noScanButMarks[5] = 1;  // byte 0 says no scan ran
    struct Case {
        const char* name;
        TargetMode mode;
        ScanResult scan;
        TargetListOutcome expected;
    };
    // The list row carries a usable scan on purpose: an empty hand-built list must be reported as
    // such and not be filled from the scan.
    const std::vector<Case> cases = {
        {"scan mode before any scan", TargetMode::NetScan, noScanButMarks, TargetListOutcome::NoScanYet},
        {"list mode with an empty list", TargetMode::List, scanFinding({1}), TargetListOutcome::ListEmpty},
    };
    for (const Case& c : cases) {
        // Here the 99 must survive, because a refused build may not touch the list it was given.
        TargetList out{{99}};
        EXPECT_EQ(BuildTargetList(c.mode, {}, c.scan, HandBuiltList{}, out), c.expected) << c.name;
        EXPECT_EQ(out.addresses, Addresses{99}) << c.name;
    }
}

TEST(TargetModeFields, EnableOnlyTheFieldsOfTheChosenWay) {
    struct Case {
        TargetMode mode;
        bool single, range, list;
    };
    // The scan row enables nothing, since its addresses come from the scan result and not from
    // typed fields.
    const std::vector<Case> cases = {
        {TargetMode::One, true, false, false},
        {TargetMode::Interval, false, true, false},
        {TargetMode::NetScan, false, false, false},
        {TargetMode::List, false, false, true},
    };
    for (const Case& c : cases) {
        const TargetModeFields f = FieldsOf(c.mode);
        EXPECT_EQ(f.single, c.single) << static_cast<int>(c.mode);
        EXPECT_EQ(f.range, c.range) << static_cast<int>(c.mode);
        EXPECT_EQ(f.list, c.list) << static_cast<int>(c.mode);
    }
}

// A space sorts before every digit, so the padded 7 comes before the padded 42. Without padding,
// "7" would sort after "42" and "200".
TEST(AddressText, RightAlignsInThreeCharactersSoTextOrderIsNumberOrder) {
    EXPECT_EQ(AddressText(0), "  0");
    EXPECT_EQ(AddressText(7), "  7");
    EXPECT_EQ(AddressText(42), " 42");
    EXPECT_EQ(AddressText(255), "255");
    EXPECT_LT(AddressText(7), AddressText(42));
    EXPECT_LT(AddressText(42), AddressText(200));
}

// Values stop at the nearer end of the range and do not wrap. Cut to a byte, 300 would become 44
// and -1 would become 255.
TEST(ClampAddress, BringsTypedValuesIntoTheAddressRange) {
    EXPECT_EQ(ClampAddress(300), 255);
    EXPECT_EQ(ClampAddress(-1), 0);
    EXPECT_EQ(ClampAddress(17), 17);
}

TEST(HandBuiltList, KeepsAscendingOrderAndRefusesDuplicatesAndOutOfRange) {
    using O = HandBuiltList::AddOutcome;
    HandBuiltList list;
    // The steps build on each other in this order: the second 7 is a duplicate only because the
    // first was added. The addresses are ints so that 256 and -1 reach add without being narrowed
    // to valid bytes.
    const std::vector<std::pair<int, O>> steps = {{200, O::Added},      {7, O::Added},     {42, O::Added},
                                                  {7, O::Duplicate},    {0, O::Added},     {256, O::OutOfRange},
                                                  {-1, O::OutOfRange}};
    for (const auto& [address, expected] : steps) EXPECT_EQ(list.add(address), expected) << address;
    EXPECT_EQ(list.addresses(), (Addresses{0, 7, 42, 200}));
}

TEST(HandBuiltList, RefusesA256thDistinctAddress) {
    using O = HandBuiltList::AddOutcome;
    // These 255 distinct addresses fill the list exactly, leaving 255 as the one valid address not
    // in it.
    HandBuiltList list = handBuilt(range(0, 254));
    EXPECT_EQ(list.addresses().size(), TargetList::kMaxCount);
    EXPECT_EQ(list.add(255), O::Full);
    // The duplicate check wins over the full check, so an address already present reports
    // Duplicate even when there is no room.
    EXPECT_EQ(list.add(3), O::Duplicate) << "a duplicate is still refused silently";
    EXPECT_EQ(list.addresses().size(), TargetList::kMaxCount);
    // Position 0 holds address 0, and removing it frees the one place the next add needs, hence
    // the ASSERT.
    ASSERT_TRUE(list.removeAt(0));
    EXPECT_EQ(list.add(255), O::Added);
}

TEST(HandBuiltList, RemovesByListPositionOnly) {
    HandBuiltList list = handBuilt({5, 9, 12});
    // Positions count from 0, so 3 is just past the end of three entries and is refused. Position
    // 1 is address 9.
    EXPECT_FALSE(list.removeAt(3));
    EXPECT_TRUE(list.removeAt(1));
    EXPECT_EQ(list.addresses(), (Addresses{5, 12}));
}

TEST(HandBuiltList, IsRememberedUpToTheFirstZero) {
    struct Case {
        const char* name;
        Addresses entered;
        Addresses comesBack;
    };
    // The stored form has no count; a 0 byte marks its end. As the list is ascending, address 0
    // always lands in the first byte and reads back as an immediate end.
    const std::vector<Case> cases = {
        {"list without 0", {42, 7}, {7, 42}},
        {"0 sorts first and so hides the whole list", {0, 5, 9}, {}},
        {"empty list", {}, {}},
        {"full list", range(1, 255), range(1, 255)},
    };
    for (const Case& c : cases) {
        // A full list of 255 addresses needs 256 bytes, the last one for the closing 0.
        std::array<std::uint8_t, 256> memory{};
        std::fill(memory.begin(), memory.end(), 1);  // what an earlier visit left is cleared
        handBuilt(c.entered).rememberIn(memory);
        EXPECT_EQ(HandBuiltList::Remembered(memory).addresses(), c.comesBack) << c.name;
        // The number entered is the position of the closing 0 only because no row contains
        // duplicates.
        EXPECT_EQ(memory[c.entered.size()], 0) << c.name << ": the list ends with 0";
    }
}

TEST(TargetListText, JoinsAddressesWithDashesAndBreaksLinesAfterTheGivenCount) {
    struct Case {
        const char* name;
        Addresses list;
        int perLine;
        std::string expected;
    };
    // The expected texts fit one rule: each address is followed by a dash, each full line also by
    // CR and LF, and then the very last character is dropped. That removes the dash after 200 in
    // the short list, but only the LF after a full line of 15.
    const std::vector<Case> cases = {
        {"empty", {}, kListTextLine15, ""},
        {"short list ends without a dash", {3, 17, 200}, kListTextLine15, "3-17-200"},
        {"a full line ends with its dash and CR (the LF is the last character)", range(1, 15), kListTextLine15,
         "1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-\r"},
        {"sixteenth address starts the second line", range(1, 16), kListTextLine15,
         "1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-\r\n16"},
        {"twenty to a line", range(1, 21), kListTextLine20,
         "1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-\r\n21"},
    };
    for (const Case& c : cases) EXPECT_EQ(TargetListText(TargetList{c.list}, c.perLine), c.expected) << c.name;
}

}  // namespace
}  // namespace zet
