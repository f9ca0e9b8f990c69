// The OsdZET pages' work against simulated terminals with OSD units on a virtual clock: the firmware
// file's checks, the block slicing and percentages, the list load (the image and version the unit ends
// with, the waits, retry, a declined retry, Cancel, a silent terminal), and the test screen's
// definition and counter.

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "core/channel/ZET50LowLevel.h"
#include "core/pages/hwtest/OsdLoader.h"
#include "core/pages/hwtest/OsdTest.h"
#include "core/protocol/Frame.h"
#include "core/shell/CodePage1254.h"
#include "sim/devices/OsdUnit.h"
#include "support/SimPortTest.h"

namespace zet {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// An image of n bytes with the length at 10 and a last byte that makes the sum `sum` modulo 256.
Bytes firmwareFile(std::size_t n, unsigned sum = 0, std::size_t fileSize = 0) {
    // The buffer must hold n bytes even when the file is to be shorter, because the length and the
    // sum are written for the whole image before the cut.
    Bytes bytes(std::max(n, fileSize));
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    bytes[10] = static_cast<std::uint8_t>(n & 0xFF);
    bytes[11] = static_cast<std::uint8_t>(n >> 8);
    // Cleared first so that the filler value does not count in the total.
    bytes[n - 1] = 0;
    const unsigned total = std::accumulate(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n), 0u);
    // If the other bytes add up to 200 modulo 256, the last one becomes 56 for a sum of 0 and 57
    // for a sum of 1. The outer modulo turns 256 into 0 when nothing is missing.
    bytes[n - 1] = static_cast<std::uint8_t>((256 + sum - total % 256) % 256);
    // A larger fileSize leaves filler after the image, a smaller one cuts the image off, and 0
    // keeps the file exactly as long as the image.
    if (fileSize != 0) bytes.resize(fileSize);
    return bytes;
}

TEST(OsdFirmwareFile, TheLengthAndSumDecideAndTheImageGetsItsCheckValueAndAZero) {
    struct Case {
        const char* what;
        Bytes file;
        OsdFileCheck expected;
    };
    const Case cases[] = {
        {"a good image", firmwareFile(93), OsdFileCheck::Ok},
        {"bytes after the image are not sent", firmwareFile(93, 0, 200), OsdFileCheck::Ok},
        {"a sum of 1", firmwareFile(93, 1), OsdFileCheck::BadSum},
        {"a file shorter than its length", firmwareFile(93, 0, 92), OsdFileCheck::TooShort},
        // The image must hold its own length field: an n of 11 or less, or a file too short to hold the
        // field (its bytes there read 0), is no firmware.
        {"a length inside its own field", [] {
             Bytes b(40, 0);
             b[0] = 256 - 11;  // the 11 bytes then sum to 0
             b[10] = 11;
             return b;
         }(), OsdFileCheck::TooShort},
        {"a file too short for the length field reads 0 there", Bytes(11, 0), OsdFileCheck::TooShort},
        {"the shortest image", [] {
             Bytes b(12, 0);
             b[0] = 256 - 12;  // the 12 bytes then sum to 0
             b[10] = 12;
             return b;
         }(), OsdFileCheck::Ok},
        {"eleven bytes whose byte 10 is a length past them", Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20},
         OsdFileCheck::TooShort},
        // The last bytes would go out at offset 65,536 and more, over the image's start.
        {"offsets past 16 bits", firmwareFile(0xFFFE), OsdFileCheck::TooShort},
        {"the closing block's offset past 16 bits", firmwareFile(0xFFFD), OsdFileCheck::TooShort},
        {"the longest image", firmwareFile(0xFFFC), OsdFileCheck::Ok},
    };
    for (const Case& c : cases) {
        OsdFirmware firmware;
        EXPECT_EQ(checkOsdFirmware(c.file, firmware), c.expected) << c.what;
    }

    const Bytes file = firmwareFile(93, 0, 200);
    OsdFirmware firmware;
    ASSERT_EQ(checkOsdFirmware(file, firmware), OsdFileCheck::Ok);
    EXPECT_EQ(firmware.length, 93u);
    ASSERT_EQ(firmware.image.size(), 96u);
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + 93, firmware.image.begin()));
    const std::uint16_t crc = Crc16(std::span(file).first(93));
    EXPECT_EQ(firmware.image[93], crc & 0xFF);
    EXPECT_EQ(firmware.image[94], crc >> 8);
    EXPECT_EQ(firmware.image[95], 0);
}

TEST(OsdFirmwareBlocks, FullBlocksThenTheOneThatReachesTheEndEvenEmpty) {
    auto sizes = [](std::size_t imageSize) {
        std::vector<std::pair<std::size_t, std::size_t>> out;
        for (const OsdBlock& b : osdFirmwareBlocks(imageSize)) out.emplace_back(b.offset, b.size);
        return out;
    };
    using Blocks = std::vector<std::pair<std::size_t, std::size_t>>;
    EXPECT_EQ(sizes(96), (Blocks{{0, 32}, {32, 32}, {64, 32}, {96, 0}}));
    EXPECT_EQ(sizes(100), (Blocks{{0, 32}, {32, 32}, {64, 32}, {96, 4}}));
    EXPECT_EQ(sizes(15), (Blocks{{0, 15}}));

    // n = 93: (offset + 32) × 100 / 95 in whole numbers; the last two blocks count past 100.
    EXPECT_EQ(osdLoadPercent(0, 93), 33);
    EXPECT_EQ(osdLoadPercent(32, 93), 67);
    EXPECT_EQ(osdLoadPercent(64, 93), 101);
    EXPECT_EQ(osdLoadPercent(96, 93), 134);
    EXPECT_EQ(osdPercentLine(67), "    67 / 100");
    EXPECT_EQ(osdPercentLine(134), "    134 / 100");
    // The longest image: its last block at 65,504.
    const std::vector<OsdBlock> longest = osdFirmwareBlocks(0xFFFC + 3);
    EXPECT_EQ(longest.back().offset, 65504u);
    EXPECT_EQ(longest.back().size, 31u);
}

// Records when the unit got each firmware block and the restart, then hands the bytes on.
class TimedOsd final : public sim::SerialDevice {
public:
    // The command is the third byte of a frame, so shorter pieces are not recorded. What is
    // recorded is the first frame of each delivery, while the unit gets the bytes in either case.
    void receive(std::span<const std::uint8_t> bytes, const sim::SimNow& now) override {
        if (bytes.size() > 2 && bytes[0] == 0xCC) arrivals.push_back({bytes[2], now.mono});
        unit.receive(bytes, now);
    }
    std::vector<std::uint8_t> transmit(const sim::SimNow& now) override { return unit.transmit(now); }

    struct Arrival {
        std::uint8_t command;
        // Time on the virtual clock, so the waits measured from it do not depend on the speed of
        // the machine.
        Clock::time_point at;
    };
    sim::OsdUnit unit;
    std::vector<Arrival> arrivals;
};

class OsdPagesTest : public test::SimPortTest, protected ListSink {
protected:
    OsdPagesTest() {
        carrier = &line.add(sim::defaultTerminal(sim::Model::Zet50, 2, 115200));
        carrier->state().basic.serialDevice = device;
        other = &line.add(sim::defaultTerminal(sim::Model::Zet50, 3, 115200));
        other->state().basic.serialDevice = otherUnit;
    }
    // The path is the same on each call, so a new image replaces the one before it.
    std::filesystem::path file(const Bytes& bytes) {
        const auto path = dir.path() / "osd.eeprom";
        test::writeFileBytes(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }
    // The log is stored in code page 1254, so it is converted before it is compared with the UTF-8
    // literals.
    std::string logText() const { return utf8FromCp1254(test::readFileBytes(g.home.operationLog())); }

    ZET50LowLevel channels{g, opener};
    std::shared_ptr<TimedOsd> device = std::make_shared<TimedOsd>();
    std::shared_ptr<sim::OsdUnit> otherUnit = std::make_shared<sim::OsdUnit>();
    sim::OsdUnit& unit = device->unit;
    sim::SimTerminal* carrier = nullptr;
    sim::SimTerminal* other = nullptr;
    OsdBiosListLoad loader{{port, channels, g, ui}, *this};
};

TEST_F(OsdPagesTest, TheListLoadLeavesEachUnitOnTheNewImageAndReportsASilentTerminal) {
    const Bytes image = sim::osd::makeFirmware("OSDZET 2.00", 1000);
    ASSERT_TRUE(loader.run(file(image), {2, 99, 3}));

    EXPECT_EQ(loader.report(), "ZET 2-----Tamam\r\nZET 99----Bağlantı Kopuk\r\nZET 3-----Tamam\r\n");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Bağlantı Kopuk");
    for (const sim::OsdUnit* u : {&unit, otherUnit.get()}) {
        EXPECT_EQ(u->version(), "OSDZET 2.00");
        EXPECT_EQ(u->counters().firmwareLoads, 1u);
        EXPECT_EQ(u->counters().badFrames, 0u);
        EXPECT_EQ(u->count(0x99), 1003u / 32 + 1);
        ASSERT_GE(u->firmwareImage().size(), 1000u);
        EXPECT_TRUE(std::equal(image.begin(), image.end(), u->firmwareImage().begin()));
    }
    // The carrying terminal's display while it loaded, and the interpreter stopped for it.
    const auto& display = carrier->state().basic.displayLines;
    EXPECT_EQ(utf8FromCp1254(display[1]), "     OSDZET         ");
    EXPECT_EQ(utf8FromCp1254(display[3]), " PROGRAMLANIYOR...  ");
    // n = 1,000: the last block, at 992, counts (992 + 32) × 100 / 1,002.
    EXPECT_EQ(utf8FromCp1254(display[6]).substr(0, 13), "    102 / 100");
    EXPECT_EQ(ui.statuses.back(), "İşlem Tamamlandı");
    EXPECT_EQ(ui.progressSeen.back().percent, 102);
    EXPECT_NE(logText().find("Adres: 99 Sonuç:Bağlantı Kopuk"), std::string::npos) << logText();
    EXPECT_NE(logText().find("osd.eeprom"), std::string::npos);

    // Each block waits 75 ms; the restart follows the last one after 200 ms.
    const auto& a = device->arrivals;
    ASSERT_GE(a.size(), 3u);
    EXPECT_EQ(a.back().command, 0xE1);
    for (std::size_t i = 1; i + 1 < a.size(); ++i) {
        EXPECT_GE(a[i].at - a[i - 1].at, 75ms) << i;
        EXPECT_LT(a[i].at - a[i - 1].at, 150ms) << i;
    }
    EXPECT_GE(a.back().at - a[a.size() - 2].at, 200ms);
}

TEST_F(OsdPagesTest, AFailedBlockIsAskedAboutAndADeclinedRetryIsReportedWithTheTextOfItsCode) {
    const Bytes image = sim::osd::makeFirmware("OSDZET 2.00", 300);
    // The request of the block after the third is lost until the question is answered.
    int calls = 0;
    ui.onProcessEvents = [&] {
        ++calls;
        carrier->faults().requestLossRate = calls == 4 ? 1 : 0;
    };
    ui.answers = {true};
    ASSERT_TRUE(loader.run(file(image), {2}));
    EXPECT_EQ(loader.lines()[0].result, 0);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].title, "Onay");
    EXPECT_EQ(ui.questions[0].text, "Hata oluştu... Kaldığı yerden devam?");
    EXPECT_EQ(unit.version(), "OSDZET 2.00") << "the retried block completed the image";

    // A No ends that terminal, and the list goes on.
    calls = 0;
    ui.questions.clear();
    ui.answers = {false};
    const Bytes newer = sim::osd::makeFirmware("OSDZET 2.01", 300);
    ASSERT_TRUE(loader.run(file(newer), {2, 3}));
    EXPECT_EQ(loader.lines()[0].result, osdfw::kResultDeclined);
    EXPECT_EQ(loader.report(), "ZET 2-----Hatalı Paket Alınıyor\r\nZET 3-----Tamam\r\n");
    EXPECT_EQ(unit.version(), "OSDZET 2.00") << "no restart onto half an image";
    EXPECT_EQ(otherUnit->version(), "OSDZET 2.01");
    EXPECT_NE(logText().find("Sonuç:Hatalı Paket Alınıyor"), std::string::npos) << logText();
}

TEST_F(OsdPagesTest, CancelLetsTheTerminalInHandFinishAndEndsTheList) {
    ui.onProcessEvents = [&] { ui.stop = ui.processEventsCalls > 3; };
    ASSERT_TRUE(loader.run(file(sim::osd::makeFirmware("OSDZET 3.00", 500)), {2, 3}));
    EXPECT_TRUE(loader.stopped());
    EXPECT_EQ(unit.version(), "OSDZET 3.00");
    EXPECT_EQ(otherUnit->counters().goodFrames, 0u);
    EXPECT_EQ(loader.report(), "ZET 2-----Tamam\r\nİşlem İptal Edildi");
    EXPECT_NE(logText().find("Adres:  2 Sonuç:Tamam"), std::string::npos);
}

TEST_F(OsdPagesTest, ABadFileIsRefusedBeforeAnythingIsSent) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::string message;
    };
    const Case cases[] = {
        {"sum", firmwareFile(200, 1), "Bozuk Dosya[11]"},
        {"length", firmwareFile(200, 0, 150), "Bozuk Dosya[10]"},
    };
    for (const Case& c : cases) {
        // Cleared for each row so that the count of one message belongs to that file alone.
        ui.messages.clear();
        EXPECT_FALSE(loader.run(file(c.bytes), {2})) << c.what;
        ASSERT_EQ(ui.messages.size(), 1u) << c.what;
        EXPECT_EQ(ui.messages[0].text, c.message);
    }
    ui.messages.clear();
    EXPECT_FALSE(loader.run(dir.path() / "none.eeprom", {2}));
    EXPECT_EQ(ui.messages.at(0).text, "Dosya Açılamadı[GetBuf]");
    test::writeFileBytes(dir.path() / "empty.eeprom", "");
    EXPECT_FALSE(loader.run(dir.path() / "empty.eeprom", {2}));
    // The messages were not cleared after the missing file, so this one is the second. Only its
    // beginning is compared.
    EXPECT_EQ(ui.messages.at(1).text.rfind("Dosya Boş: ", 0), 0u);
    // The count covers all four refused files: the checks are done before the terminal is asked
    // anything.
    EXPECT_EQ(carrier->requestsHeard(), 0);
}

TEST_F(OsdPagesTest, TheVersionComesBackThroughTheCarryingTerminal) {
    // readOsdVersion works on an open channel, whereas the list load in the other tests opens its
    // own.
    ASSERT_TRUE(channels.OpenChannel(1, kBaudIndex115200));
    EXPECT_EQ(readOsdVersion(channels, g, 2), std::optional<std::string>("OSDZET 1.05"));
    EXPECT_EQ(readOsdVersion(channels, g, 99), std::nullopt);
    // The terminal itself still answers here, but the caller gets the same empty result as from a
    // silent address.
    carrier->state().basic.serialDevice = nullptr;
    EXPECT_EQ(readOsdVersion(channels, g, 2), std::nullopt) << "no unit behind the terminal";
}

TEST(OsdTestScreen, TheFieldDefinitionsCarryTheirFlagsAndHalvedSizes) {
    const std::vector<OsdFrame> frames = osdTestScreenFrames();
    // The set-up comes first, then two texts, then the four field definitions from index 3 on.
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_EQ(frames[0][2], 0x98);
    const Bytes expected[] = {{2, 1, 0, 6, 0x10, 0x20}, {2, 2, 0, 8, 0x10, 0x20}, {2, 3, 0, 10, 0x10, 0x20},
                              {2, 4, 0, 12, 0x10, 0x50}};
    for (std::size_t i = 0; i < 4; ++i) {
        const OsdFrame& f = frames[3 + i];
        EXPECT_EQ(f[2], 0x93);
        // Start, length, command and checksum are taken off, which leaves the six payload bytes.
        // The fourth field ends in 0x50 where the others have 0x20.
        EXPECT_EQ(Bytes(f.begin() + 3, f.end() - 1), expected[i]) << i;
    }
    const Bytes text(frames[2].begin() + 3, frames[2].end() - 1);
    EXPECT_EQ(text, (Bytes{2, 0, 5, 2, 0xC7, 'A', 'L', 'I', 0xDE, 'I', 'Y', 'O', 'R'}));
    const Bytes definition = osdTestScreenDefinition();
    // Two leading bytes, 18 for the set-up, 17 and 15 for the two texts and 4 × 8 for the fields
    // make 84. The 17 checked below is the set-up's length byte: its command and 16 values.
    EXPECT_EQ(definition.size(), 84u);
    EXPECT_EQ(Bytes(definition.begin(), definition.begin() + 4), (Bytes{0xAA, 0x00, 17, 0x98}));
}

TEST_F(OsdPagesTest, TheTestScreenGoesInBlocksAndEachRefreshShowsTheNextCounter) {
    ASSERT_TRUE(channels.OpenChannel(1, kBaudIndex115200));
    g.osdTestCounter = 299;
    OsdTestRun run({port, channels, g, ui});
    const auto outcomes = run.loadScreens({2, 99});
    EXPECT_EQ(outcomes, (std::vector<OsdScreenLoad>{OsdScreenLoad::Loaded, OsdScreenLoad::SendFailed}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Ekran Yükleme Hatası [12]... ");
    EXPECT_EQ(ui.messages[0].kind, DialogKind::Plain) << "the toolkit's standard message box";
    // 84 bytes: three blocks and the length with its check value.
    EXPECT_EQ(unit.count(0x71), 4u);
    EXPECT_TRUE(unit.definitionValid());
    EXPECT_EQ(unit.fieldCount(), 4u);
    const auto& a = device->arrivals;
    for (std::size_t i = 1; i < a.size(); ++i) EXPECT_GE(a[i].at - a[i - 1].at, 150ms) << "50 ms before, 100 after";

    EXPECT_EQ(run.refresh({2, 99}), (std::vector<bool>{true, false}));
    EXPECT_EQ(run.counter(), 300);
    EXPECT_EQ(unit.fieldText(1), "KIRMIZI");
    EXPECT_EQ(utf8FromCp1254(unit.fieldText(2)), "YEŞİL");
    EXPECT_EQ(unit.fieldText(4), "300");
    EXPECT_EQ(Bytes(unit.lastValues().end() - 3, unit.lastValues().end()), (Bytes{0x02, 0x01, 0x2C}));
    run.refresh({2});
    EXPECT_EQ(unit.fieldText(4), "301");
}

}  // namespace
}  // namespace zet
