// Scenario files and the demo line.

#include <gtest/gtest.h>

#include "sim/Scenario.h"
#include "sim/devices/LabelPrinter.h"
#include "sim/devices/OsdUnit.h"
#include "sim/devices/TestCard.h"

namespace zet::sim {
namespace {

// The application and other tests rely on particular addresses of this line, so a change to it has
// to keep the cases listed here.
TEST(Scenario, DemoLineHoldsEveryKindOfTerminalAScanCanMeet) {
    const auto line = demoLine();
    ASSERT_NE(line, nullptr);
    struct Expect { std::uint8_t address; Model model; std::uint32_t baud; bool setup; };
    // Each entry fixes model, line rate and setup mode together: the 2.1 at address 7 runs at
    // 19200, the others here at 115200, and just terminal 12 is in setup mode.
    for (const Expect e : {Expect{1, Model::Zet50, 115200, false}, Expect{2, Model::Zet50, 115200, false},
                           Expect{5, Model::Zet50, 115200, false}, Expect{7, Model::Zet21, 19200, false},
                           Expect{12, Model::Zet50, 115200, true}, Expect{30, Model::Andon, 115200, false}}) {
        const SimTerminal* t = line->find(e.address);
        ASSERT_NE(t, nullptr) << int(e.address);
        EXPECT_EQ(t->state().model, e.model) << int(e.address);
        EXPECT_EQ(t->baud(), e.baud) << int(e.address);
        EXPECT_EQ(t->state().setupMode, e.setup) << int(e.address);
    }
    int onTwenty = 0;
    // find gives a single terminal for an address, so a shared address can be seen only by
    // counting over the whole list.
    for (const auto& t : line->terminals()) onTwenty += t->address() == 20;
    EXPECT_EQ(onTwenty, 2) << "an address conflict";
    EXPECT_GT(line->find(40)->state().address, 0);
    // The port holds a general device pointer. The cast gives null for a device of another type as
    // well as for an empty port, so this one check covers both.
    const auto osd = std::dynamic_pointer_cast<OsdUnit>(line->find(2)->state().basic.serialDevice);
    ASSERT_NE(osd, nullptr) << "terminal 2 carries an OSD unit";
    EXPECT_EQ(osd->version(), "OSDZET 1.05");
    EXPECT_EQ(line->find(1)->state().basic.serialDevice, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<LabelPrinter>(line->find(3)->state().basic.serialDevice), nullptr)
        << "terminal 3 has a label printer";
}

// The two differ in a single point: the card at 10 has no fault and the one at 11 has relay 3
// dead, which gives the production test one terminal that passes that step and one that does not.
TEST(Scenario, DemoTerminalsTenAndElevenWaitForTheirProductionTestOnATestCard) {
    const auto line = demoLine();
    ASSERT_NE(line, nullptr);
    struct Expect { std::uint8_t address; int deadRelay; };
    for (const Expect e : {Expect{10, 0}, Expect{11, 3}}) {
        const SimTerminal* t = line->find(e.address);
        ASSERT_NE(t, nullptr) << int(e.address);
        // The identity is compared at its full width of 20 characters, including the eight blanks
        // at the end.
        EXPECT_EQ(t->state().softwareIdentity, "BIOS    5.67        ");
        const auto card = std::dynamic_pointer_cast<TestCard>(t->state().basic.serialDevice);
        ASSERT_NE(card, nullptr) << int(e.address);
        // 0 stands for no dead relay; the scenario file accepts 1 to 5 for a real one.
        EXPECT_EQ(card->faults().deadRelay, e.deadRelay) << int(e.address);
        EXPECT_FALSE(card->faults().rxTxShort);
        EXPECT_EQ(card->faults().missesPulseOn, 0);
    }
}

TEST(Scenario, DemoTerminalsOneAndThreeShowARunningClockOnTheirLastLine) {
    const auto line = demoLine();
    ASSERT_NE(line, nullptr);
    // Fixed times instead of the system clock keep the result the same on every run. Noon is far
    // from a change of day, so the step of one second alters nothing but the time.
    const SimNow now{Clock::time_point{} + std::chrono::hours(1),
                     std::chrono::sys_days{std::chrono::year{2025} / 6 / 1} + std::chrono::hours(12)};
    // Both clocks move together by one second, as they would on a running line; the text of a
    // clock line must differ between the two moments.
    const SimNow later{now.mono + std::chrono::seconds(1), now.wall + std::chrono::seconds(1)};
    for (std::uint8_t address : {1, 3}) {
        const BasicState& b = line->find(address)->state().basic;
        EXPECT_NE(b.shownLine(7, now), b.shownLine(7, later)) << "terminal " << int(address);
        EXPECT_EQ(b.shownLine(6, now), b.shownLine(6, later)) << "terminal " << int(address);
    }
    const BasicState& other = line->find(2)->state().basic;
    EXPECT_EQ(other.shownLine(7, now), other.shownLine(7, later)) << "terminal 2 has no clock line";
}

TEST(Scenario, TakesAClockLineFromOneToEight) {
    struct Case { const char* value; int clockLine; const char* refusal; };
    // The value is pasted into the JSON as it stands, so the entry "\"8\"" arrives as a JSON
    // string and not as a number. 0 is accepted and means no clock line, which puts the range at
    // 0..8. 8.5 is refused and not rounded.
    const Case cases[] = {
        {"1", 1, nullptr},
        {"8", 8, nullptr},
        {"0", 0, nullptr},
        {"9", 0, "terminals[0].clockLine: 9 is not in 0..8"},
        {"-1", 0, "terminals[0].clockLine: -1 is not in 0..8"},
        {"\"8\"", 0, "terminals[0].clockLine: must be a whole number"},
        {"8.5", 0, "terminals[0].clockLine: must be a whole number"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto line =
            parseScenario(std::string(R"({"terminals": [{"address": 3, "clockLine": )") + c.value + "}]}", "s.json", error);
        if (c.refusal) {
            EXPECT_EQ(line, nullptr) << c.value;
            // The whole message is compared: file name, place and reason. The index in the place
            // is the position in the list, which is why it says 0 for the terminal with address 3.
            EXPECT_EQ(error, std::string("s.json: ") + c.refusal) << c.value;
            continue;
        }
        ASSERT_NE(line, nullptr) << c.value << ": " << error;
        EXPECT_EQ(line->find(3)->state().basic.clockLine, c.clockLine);
    }
    std::string error;
    // Leaving the entry out and giving 0 must come to the same thing.
    const auto without = parseScenario(R"({"terminals": [{"address": 3}]})", "s.json", error);
    ASSERT_NE(without, nullptr) << error;
    EXPECT_EQ(without->find(3)->state().basic.clockLine, 0) << "no clock line unless asked for";
}

// The osd entry has three forms: an object with its own version, true for a unit with the default
// version, and false for an empty port, the same as no entry.
TEST(Scenario, PutsAnOsdUnitOnATerminalsSerialPort) {
    std::string error;
    const auto line = parseScenario(R"({"terminals": [
      {"address": 1, "osd": {"version": "OSD ŞİMDİ"}}, {"address": 2, "osd": true}, {"address": 3, "osd": false}]})",
                                    "osd.json", error);
    ASSERT_NE(line, nullptr) << error;
    const auto unitOf = [&](std::uint8_t address) {
        return std::dynamic_pointer_cast<OsdUnit>(line->find(address)->state().basic.serialDevice);
    };
    ASSERT_NE(unitOf(1), nullptr);
    // The scenario text is UTF-8, where Ş and İ take two bytes each. They are converted to the
    // single bytes DE and DD, so the nine characters become nine bytes.
    EXPECT_EQ(unitOf(1)->version(), "OSD \xDE\xDDMD\xDD") << "kept as code page 1254 bytes";
    ASSERT_NE(unitOf(2), nullptr);
    EXPECT_EQ(unitOf(2)->version(), osd::kDefaultVersion);
    EXPECT_EQ(line->find(3)->state().basic.serialDevice, nullptr);
}

TEST(Scenario, PutsALabelPrinterOnATerminalsSerialPortButNeverTwoDevices) {
    std::string error;
    // The false entry matters as much as the true one: it must leave the port empty instead of
    // being refused or taken as present.
    const auto line = parseScenario(R"({"terminals": [{"address": 1, "printer": true}, {"address": 2, "printer": false}]})",
                                    "printer.json", error);
    ASSERT_NE(line, nullptr) << error;
    EXPECT_NE(std::dynamic_pointer_cast<LabelPrinter>(line->find(1)->state().basic.serialDevice), nullptr);
    EXPECT_EQ(line->find(2)->state().basic.serialDevice, nullptr);

    // Each entry is valid alone; the pair is refused because both would need the same port. The
    // whole scenario fails, so neither device silently wins.
    EXPECT_EQ(parseScenario(R"({"terminals": [{"address": 1, "printer": true, "osd": true}]})", "both.json", error),
              nullptr);
    EXPECT_NE(error.find("one serial port"), std::string::npos) << error;
}

TEST(Scenario, PutsATestCardOnATerminalWithItsFaultsAndTheTerminalsHardwareFaults) {
    std::string error;
    // The three terminals cover a card without faults, a card with all of its faults, and false.
    // The faults of the card sit inside testCard, those of the terminal in its own faults entry.
    // followsKeyPrompts is here to be accepted; nothing below reads it back.
    const auto line = parseScenario(R"({"terminals": [
      {"address": 1, "testCard": true, "operator": {"followsKeyPrompts": true}},
      {"address": 2, "testCard": {"rxTxShort": true, "deadRelay": 5, "missesPulseOn": 1},
       "faults": {"stuckFlashAddressLine": 18, "nvramByteDoesNotHold": 7, "deadKey": 43, "lossRate": 0.5}},
      {"address": 3, "testCard": false}]})",
                                    "card.json", error);
    ASSERT_NE(line, nullptr) << error;
    const auto cardOf = [&](std::uint8_t address) {
        return std::dynamic_pointer_cast<TestCard>(line->find(address)->state().basic.serialDevice);
    };
    ASSERT_NE(cardOf(1), nullptr);
    // A plain true must give a card without faults, with 0 for the two numbered ones.
    EXPECT_FALSE(cardOf(1)->faults().rxTxShort);
    EXPECT_EQ(cardOf(1)->faults().deadRelay, 0);
    ASSERT_NE(cardOf(2), nullptr);
    EXPECT_TRUE(cardOf(2)->faults().rxTxShort);
    EXPECT_EQ(cardOf(2)->faults().deadRelay, 5);
    EXPECT_EQ(cardOf(2)->faults().missesPulseOn, 1);
    EXPECT_EQ(line->find(3)->state().basic.serialDevice, nullptr);

    // One faults entry is spread over several places: memory faults go to the memory state, the
    // dead key to the basic state, and the loss rate to the terminal's own faults.
    const TerminalState& faulty = line->find(2)->state();
    EXPECT_EQ(faulty.memory.stuckFlashAddressLine, 18u);
    EXPECT_EQ(faulty.memory.nvramByteDoesNotHold, 7u);
    EXPECT_EQ(faulty.basic.deadKey, 43);
    EXPECT_EQ(line->find(2)->faults().lossRate, 0.5);
    const TerminalState& sound = line->find(1)->state();
    // Terminal 1 has no faults entry and must show none, so the faults of terminal 2 do not reach
    // its neighbours.
    EXPECT_FALSE(sound.memory.stuckFlashAddressLine);
    EXPECT_FALSE(sound.memory.nvramByteDoesNotHold);
    EXPECT_FALSE(sound.basic.deadKey);
}

TEST(Scenario, ReadsTerminalsMemoriesFaultsAndOperators) {
    std::string error;
    // One terminal uses as many kinds of entry as possible, so that a reader which drops or mixes
    // up one of them fails here. Every value differs from its likely neighbour, such as the
    // counters 1, 2, 3, 4, -1.
    const auto line = parseScenario(R"({
      "pace": true,
      "terminals": [{
        "address": 9, "baud": 38400, "model": "2.1",
        "hardwareIdentity": "KEYZET  2.1", "itVersion": null, "serialNumber": "ŞİRKET1",
        "counters": [1, 2, 3, 4, -1], "inputs": 5,
        "faults": { "lossRate": 0.5, "restartSilenceMs": 300 },
        "memory": { "nvram": [1,2,3,4,5,6,7,8], "eeprom": [ { "offset": 16, "hex": "A1b2" } ] },
        "operator": { "countsPerSecond": [1, 0, 0, 0, 0], "events": [ { "at": 50, "key": 13 } ] }
      }]})",
                                    "test.json", error);
    ASSERT_NE(line, nullptr) << error;
    EXPECT_TRUE(line->settings().pace);
    SimTerminal* t = line->find(9);
    ASSERT_NE(t, nullptr);
    const TerminalState& s = t->state();
    EXPECT_EQ(s.baud, 38400u);
    // The given 11 characters are filled up with blanks to the fixed width of 20.
    EXPECT_EQ(s.hardwareIdentity, "KEYZET  2.1         ");
    // null is accepted for this text and gives an empty one, with no filling.
    EXPECT_EQ(s.itVersion, "");
    // Seven characters become seven bytes and two blanks bring them to 9. The text has to be
    // converted before it is filled up: in UTF-8 it already takes nine bytes and would get no
    // blanks.
    EXPECT_EQ(s.serialNumber, "\xDE\xDDRKET1  ") << "kept as the terminal's code page 1254 bytes";
    EXPECT_EQ(s.basic.counters[4], -1);
    EXPECT_EQ(s.basic.inputs, 5);
    EXPECT_EQ(s.memory.nvram[7], 8);
    // The hex text gives one byte for each pair of digits, from the offset on: A1 at 16 and B2 at
    // 17. Small and capital digits may be mixed.
    EXPECT_EQ(s.memory.eeprom[16], 0xA1);
    EXPECT_EQ(s.memory.eeprom[17], 0xB2);
    EXPECT_EQ(t->faults().lossRate, 0.5);
    EXPECT_EQ(t->faults().restartSilenceMs, 300);
}

TEST(Scenario, HoldsAtMostOneLinesTerminals) {
    // Addresses run from 1 to 255 and then begin again, so each one is valid. The 256th terminal
    // gets address 1 a second time.
    const auto withTerminals = [](int count) {
        std::string text = R"({"terminals": [)";
        for (int i = 0; i < count; ++i) text += std::string(i ? "," : "") + R"({"address": )" + std::to_string(i % 255 + 1) + "}";
        return text + "]}";
    };
    std::string error;
    EXPECT_NE(parseScenario(withTerminals(255), "s.json", error), nullptr) << error;
    EXPECT_EQ(parseScenario(withTerminals(256), "s.json", error), nullptr);
    // The message is checked because the text with 256 terminals also repeats an address; the
    // refusal has to be about the number of terminals.
    EXPECT_NE(error.find("at most 255 terminals"), std::string::npos) << error;
}

// A mistake anywhere refuses the whole scenario, and the message must lead the user to the entry.
// Names that are not known are refused too, so a typing error such as adress is not silently
// ignored.
TEST(Scenario, MistakesAreRefusedWithTheirPlace) {
    struct Case { const char* text; const char* place; };
    const Case cases[] = {
        {"{", "not valid JSON"},
        {R"({"terminals": [{"address": 0}]})", "terminals[0].address"},
        {R"({"terminals": [{"address": 3, "baud": 12345}]})", "12345 is not a line rate"},
        {R"({"terminals": [{"address": 3, "model": "9.9"}]})", "terminals[0].model"},
        {R"({"terminals": [{"address": 3, "adress": 4}]})", "unknown entry \"adress\""},
        {R"({"terminals": [{"address": 3, "faults": {"lossRate": 2}}]})", "terminals[0].faults.lossRate"},
        {R"({"terminals": [{"address": 3, "serialNumber": "1234567890"}]})", "longer than 9"},
        {R"({"terminals": [{"address": 3, "memory": {"fram": [{"offset": 8190, "hex": "010203"}]}}]})", "runs past the end"},
        {R"({"terminals": [{"address": 3, "memory": {"nvram": [1,2]}}]})", "8 bytes"},
        {R"({"terminals": [{"address": 3, "operator": {"events": [{"at": 5}]}}]})", "needs one of"},
        {R"({"pace": 1, "terminals": []})", "pace"},
        {R"({"lines": []})", "unknown entry"},
        {R"({"terminals": [{"address": 3, "operator": {"countsPerSecond": [1e308, 0, 0, 0, 0]}}]})", "countsPerSecond"},
        {R"({"terminals": [{"address": 3, "osd": 1}]})", "terminals[0].osd: must be true or an object"},
        {R"({"terminals": [{"address": 3, "osd": {"versoin": "A"}}]})", "terminals[0].osd: unknown entry \"versoin\""},
        {R"({"terminals": [{"address": 3, "osd": {"version": 105}}]})", "terminals[0].osd.version: must be a text"},
        {R"({"terminals": [{"address": 3, "osd": {"version": "OSDZET 1.05 with a name far too long"}}]})",
         "terminals[0].osd.version: is longer than 30"},
        {R"({"terminals": [{"address": 3, "testCard": 1}]})", "terminals[0].testCard: must be true or an object"},
        {R"({"terminals": [{"address": 3, "testCard": {"deadRelay": 6}}]})", "terminals[0].testCard.deadRelay: 6 is not in 1..5"},
        {R"({"terminals": [{"address": 3, "testCard": {"missesPulseOn": 0}}]})",
         "terminals[0].testCard.missesPulseOn: 0 is not in 1..5"},
        {R"({"terminals": [{"address": 3, "testCard": {"rxTxShort": 1}}]})", "terminals[0].testCard.rxTxShort: must be true or false"},
        {R"({"terminals": [{"address": 3, "testCard": {"deadrelay": 3}}]})", "terminals[0].testCard: unknown entry \"deadrelay\""},
        {R"({"terminals": [{"address": 3, "testCard": true, "printer": true}]})", "terminals[0]: has one serial port"},
        {R"({"terminals": [{"address": 3, "testCard": true, "osd": true}]})", "terminals[0]: has one serial port"},
        {R"({"terminals": [{"address": 3}, {"address": 4, "faults": {"stuckFlashAddressLine": 19}}]})",
         "terminals[1].faults.stuckFlashAddressLine: 19 is not in 0..18"},
        {R"({"terminals": [{"address": 3, "faults": {"nvramByteDoesNotHold": 8}}]})",
         "terminals[0].faults.nvramByteDoesNotHold: 8 is not in 0..7"},
        {R"({"terminals": [{"address": 3, "faults": {"deadKey": 256}}]})", "terminals[0].faults.deadKey: 256 is not in 0..255"},
        {R"({"faults": {"deadKey": 43}, "terminals": []})", "faults: unknown entry \"deadKey\""},
        {R"({"terminals": [{"address": 3, "operator": {"followsKeyPrompts": "yes"}}]})",
         "terminals[0].operator.followsKeyPrompts: must be true or false"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(parseScenario(c.text, "s.json", error), nullptr) << c.text;
        // A part of the message is enough here, so its wording can change around the place or
        // reason without breaking the table.
        EXPECT_NE(error.find(c.place), std::string::npos) << c.text << " gave: " << error;
        // rfind with start 0 can match only at the very beginning, so this demands that each
        // message opens with the file's name, even when the text is not valid JSON.
        EXPECT_EQ(error.rfind("s.json", 0), 0u) << error;
    }
}

}  // namespace
}  // namespace zet::sim
