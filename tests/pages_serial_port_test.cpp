// What the PC sends out of a terminal's serial port, against a simulated label printer behind it: each
// test label's bytes exactly as the printer gets them, the command by the port number, the wait after each
// text and the stop at the first failed request; typed bytes in the #-syntax; a file in blocks.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <numeric>

#include "core/pages/monitor/LabelPrinting.h"
#include "core/pages/monitor/SerialData.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "sim/SimSerialLine.h"
#include "sim/devices/LabelPrinter.h"
#include "support/ScriptedUi.h"
#include "support/SimPortTest.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using Chunk = sim::LabelPrinter::Chunk;

// Copies through iterators, so control bytes such as \x02 and \r stay in the comparison unchanged.
Chunk bytesOf(const std::string& text) { return Chunk(text.begin(), text.end()); }

class SerialPortTest : public test::SimPortTest {
protected:
    // The printer must be hung on the state before the state is moved into the line. EXPECT is
    // used because gtest's fatal ASSERT macros cannot stand in a constructor.
    SerialPortTest() {
        sim::TerminalState state = sim::defaultTerminal(sim::Model::Zet50, kAddress, 115200);
        state.basic.serialDevice = printer;
        terminal = &line.add(std::move(state));
        EXPECT_EQ(port.OpenPort(1, kBaudIndex115200), 0);
    }

    static constexpr std::uint8_t kAddress = 3;
    // Shared between the fixture and the terminal's state, so a test can read what arrived behind
    // the terminal.
    std::shared_ptr<sim::LabelPrinter> printer = std::make_shared<sim::LabelPrinter>();
    sim::SimTerminal* terminal = nullptr;
};

TEST_F(SerialPortTest, EachLabelReachesThePrinterByteForByteInItsRequests) {
    struct Case {
        LabelLanguage language;
        std::vector<std::string> chunks;
    };
    const Case cases[] = {
        {LabelLanguage::ArgoxPpla,
         {"\x02" "c0000\r\n\x02" "O0220\r\n\x02" "f220\r\n\x02" "KI7 \r\n\x02" "V0\r\n\x02" "L\r\nH09\r\nPC\r\nD11\r\n",
          "191100300510005VELKA RODAZEZEZ A\r\n^01\r\nQ0001\r\n:0001\r\nE\r\n"}},
        {LabelLanguage::ArgoxPplb,
         {"N\r\nq400\r\nQ398,24\r\nJB\r\nD9\r\n", "S2\r\nO\r\nA32,36,0,2,1,1,N,\"VELKA RODAZEZEZ PPLB\"\r\nP1,1\r\n"}},
        {LabelLanguage::ZebraZpl,
         {"\r\r^XA\r^A@R,45,45,E:ARIALNB.FNT^FO", "36,80^FWN^FDVelka Rodazezez^FS\r^XZ\r"}},
        {LabelLanguage::ZebraEpl,
         {"S4\r\nD7\r\nN\r\n", "B24,24,0,1,3,6,80,B,\"ABCDE\"\r\n", "B416,24,1,1,3,6,80,B,\"ABCDEFG\"\r\n",
          "A24,160,0,4,1,2,N,\"Identifier:\"\r\n", "A220,160,0,4,2,2,N,\"\"\r\n", "A24,230,0,4,1,2,N,\"Darkness:\"\r\n",
          "A220,230,0,4,2,2,N,\"7\"\r\n", "A24,300,0,4,1,2,N,\"Speed:\"\r\n", "A220,300,0,4,2,2,N,\"4\"\r\n",
          "\r\nP1\r\n^ee\r\n^ee\r\n^ee\r\n^ee\r\n"}},
    };
    for (const Case& c : cases) {
        for (const int portNumber : {2, 1}) {
            printer->clear();
            const std::size_t before = terminal->commandsTaken().size();
            const auto start = clock.now();
            ASSERT_EQ(printTestLabel({port, channels, g, ui}, kAddress, c.language, portNumber), 0);
            std::vector<Chunk> expected;
            for (const std::string& text : c.chunks) expected.push_back(bytesOf(text));
            EXPECT_EQ(printer->chunks(), expected) << static_cast<int>(c.language);
            const std::vector<std::uint8_t> taken(terminal->commandsTaken().begin() + static_cast<std::ptrdiff_t>(before),
                                                  terminal->commandsTaken().end());
            const std::uint8_t code = portNumber == 2 ? cmd::kSendSerialDataPort2 : cmd::kSendSerialData;
            EXPECT_EQ(taken, std::vector<std::uint8_t>(c.chunks.size(), code)) << "port " << portNumber;
            // After each answer the PC waits a millisecond a byte while the terminal puts the text out.
            const std::size_t bytes = std::accumulate(c.chunks.begin(), c.chunks.end(), std::size_t{0},
                                                      [](std::size_t n, const std::string& t) { return n + t.size(); });
            EXPECT_GE(clock.now() - start, std::chrono::milliseconds(bytes));
        }
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SerialPortTest, TheFirstFailedRequestEndsTheLabelWithItsResultText) {
    terminal->faults().unplugAfterRequests = 2;
    const std::uint8_t result = printTestLabel({port, channels, g, ui}, kAddress, LabelLanguage::ZebraEpl, 1);
    EXPECT_EQ(result, kResultNoAnswer);
    EXPECT_EQ(printer->chunks().size(), 2u) << "the third text was lost and nothing came after it";
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, ResultText(g, kResultNoAnswer));
}

TEST(HashSyntax, TurnsEachValueIntoAByteAndRefusesWhatIsNotAValue) {
    using Bytes = std::vector<std::uint8_t>;
    struct Case {
        const char* text;
        std::optional<Bytes> bytes;
    };
    // Leading zeros count as digits, so "#007" is 7, while a fourth digit or a value over 255
    // refuses the whole text, not just that value.
    const Case cases[] = {
        {"#65#66#67", Bytes{65, 66, 67}},
        {"#0#255#007", Bytes{0, 255, 7}},
        {"#256", std::nullopt},
        {"#", std::nullopt},       // the field's start text: no value, nothing to send
        {"#65#", std::nullopt},
        {"##5", std::nullopt},
        {"#1234", std::nullopt},   // one to three digits a value
        {"#6a", std::nullopt},
        {"65", std::nullopt},
        {"#-1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseHashBytes(c.text), c.bytes) << c.text;

    // The values run from 0 to 100, one more than is taken. The surplus is cut off, not refused:
    // the last byte kept is 99, the hundredth value.
    std::string many;
    for (int i = 0; i < 101; ++i) many += "#" + std::to_string(i);
    const auto taken = parseHashBytes(many);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->size(), kMaxTypedBytes);
    EXPECT_EQ(taken->back(), 99);
}

TEST_F(SerialPortTest, TypedBytesGoOutAndARefusedTextSendsNothing) {
    EXPECT_EQ(sendTypedBytes({port, channels, g, ui}, kAddress, "#65#66#67", 2), 0);
    ASSERT_EQ(printer->chunks().size(), 1u);
    EXPECT_EQ(printer->chunks()[0], bytesOf("ABC"));
    EXPECT_EQ(terminal->commandsTaken().back(), cmd::kSendSerialDataPort2);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "ZET Seri Portundan Veri Gönderildi");

    const int heard = terminal->requestsHeard();
    EXPECT_EQ(sendTypedBytes({port, channels, g, ui}, kAddress, "#", 1), kResultIncorrectInput);
    EXPECT_EQ(terminal->requestsHeard(), heard) << "nothing sent";
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "Hatalı değer girişi");
}

TEST_F(SerialPortTest, AFileGoesOutInBlocksOf64AndStopEndsItBeforeTheNextBlock) {
    std::string content;
    for (int i = 0; i < 130; ++i) content += static_cast<char>('A' + i % 26);
    const auto file = dir.path() / "etiket.prn";
    test::writeFileBytes(file, content);

    const SerialFileOutcome sent = sendFileBytes({port, channels, g, ui}, kAddress, file, 1);
    EXPECT_EQ(sent.result, 0);
    EXPECT_EQ(sent.bytesSent, 130u);
    ASSERT_EQ(printer->chunks().size(), 3u);
    EXPECT_EQ(printer->chunks()[0], bytesOf(content.substr(0, 64)));
    EXPECT_EQ(printer->chunks()[2], bytesOf(content.substr(128)));
    EXPECT_EQ(printer->received(), bytesOf(content));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "ZET Seri Portundan Veri Gönderildi");

    printer->clear();
    ui.onProcessEvents = [this] { ui.stop = true; };  // Stop is clicked while the first block goes out
    const SerialFileOutcome stopped = sendFileBytes({port, channels, g, ui}, kAddress, file, 1);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(printer->chunks().size(), 1u);
    EXPECT_EQ(ui.messages.size(), 1u) << "no notice of a transfer that did not end";

    ui.stop = false;
    ui.onProcessEvents = nullptr;
    const SerialFileOutcome missing = sendFileBytes({port, channels, g, ui}, kAddress, dir.path() / "yok.prn", 1);
    EXPECT_EQ(missing.result, kResultFileCannotOpen);
    EXPECT_EQ(ui.messages.back().text, "Dosya Açılamadı: " + (dir.path() / "yok.prn").string() + ": böyle bir dosya yok");
}

// A file the transfer cannot send whole, or that is no file to send, is refused before the first
// request: a larger one is never cut to its first 122,880 bytes and reported as sent.
TEST_F(SerialPortTest, AFileThatCannotGoOutWholeIsRefusedBeforeAnyRequest) {
    const auto largest = dir.path() / "largest.prn";
    const auto larger = dir.path() / "larger.prn";
    const auto fifo = dir.path() / "fifo.prn";
    test::writeFileBytes(largest, std::string(kMaxSentFileBytes, 'x'));
    test::writeFileBytes(larger, std::string(kMaxSentFileBytes + 1, 'x'));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::filesystem::path file;
        std::uint8_t result;
        std::string message;
    } refusals[] = {
        {larger, kResultFileTooLarge, "Dosya yüklenemeyecek kadar büyük: " + larger.string() + ": 122880 bayttan büyük"},
        {fifo, kResultFileCannotOpen, "Dosya Açılamadı: " + fifo.string() + ": normal bir dosya değil"},
        {"/dev/zero", kResultFileCannotOpen, "Dosya Açılamadı: /dev/zero: normal bir dosya değil"},
        {dir.path(), kResultFileCannotOpen, "Dosya Açılamadı: " + dir.path().string() + ": normal bir dosya değil"},
    };
    for (const auto& r : refusals) {
        const int heard = terminal->requestsHeard();
        const SerialFileOutcome refused = sendFileBytes({port, channels, g, ui}, kAddress, r.file, 1);
        EXPECT_EQ(refused.result, r.result) << r.file;
        EXPECT_EQ(refused.bytesSent, 0u) << r.file;
        EXPECT_EQ(ui.messages.back().text, r.message);
        EXPECT_EQ(terminal->requestsHeard(), heard) << r.file << ": nothing sent";
    }
    EXPECT_TRUE(printer->chunks().empty());

    const SerialFileOutcome whole = sendFileBytes({port, channels, g, ui}, kAddress, largest, 1);
    EXPECT_EQ(whole.result, kResultOk);
    EXPECT_EQ(whole.bytesSent, kMaxSentFileBytes) << "the largest file goes out whole";
}

}  // namespace
}  // namespace zet
