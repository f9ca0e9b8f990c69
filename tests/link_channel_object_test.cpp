// The channel table: opening with its log lines, the baud table, closing with the shutdown report,
// statistics, status texts and the port numbers every operation refuses.

#include "support/ChannelTestSupport.h"

namespace zet::test {
namespace {

using namespace std::chrono_literals;

// Drives the channel table through its public calls, with a scripted opener, scripted answers and
// a clock the test can move, and judges it by return values, log texts and counters. The opener
// can be told at which step to fail and keeps the last device and rate it was given. The script
// answers the writes and records them, so an empty record shows that nothing was sent. Log entries
// pile up within one test, which is why many checks count from the end. The status and percentage
// texts at the end need no channel.
TEST_F(ChannelTest, AbsentPortLogsItsNameTheFailureAndTheSystemMessageAndLeavesTheSlotEmpty) {
    // COM 7 has no device in the port map.
    EXPECT_FALSE(channels.OpenChannel(7, 4));
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(logTexts()[0], "Opened : COM7:");
    EXPECT_EQ(logTexts()[1], "COM7: port can not be opened.");
    EXPECT_EQ(lines[2].find(" -> "), std::string::npos) << "the system message continues the entry: " << lines[2];
    EXPECT_NE(lines[2].find("COM 7"), std::string::npos) << lines[2];
    EXPECT_FALSE(channels.CloseChannel(7)) << "nothing stays in the slot";
    EXPECT_TRUE(script.written().empty());
}

// One channel table goes through all rows, and only the step at which the opener fails changes.
// ParseRate and ApplySettings share one text, so the log does not tell these two apart.
TEST_F(ChannelTest, EachFailedOpeningStepHasItsOwnLogLine) {
    struct Case { OpenStep step; const char* text; };
    const Case cases[] = {
        {OpenStep::Open, "COM1: port can not be opened."},
        {OpenStep::QueueSizes, "COM1: buffer can not be assigned."},
        {OpenStep::ReadSettings, "COM1: can not get port state."},
        {OpenStep::ParseRate, "COM1: can not set port state."},
        {OpenStep::ApplySettings, "COM1: can not set port state."},
        {OpenStep::RaiseDtr, "COM1: can not set DTR state."},
        {OpenStep::RaiseRts, "COM1: can not set RTS state."},
    };
    for (const Case& c : cases) {
        opener.failAt = c.step;
        EXPECT_FALSE(channels.OpenChannel(kPort, 4)) << c.text;
        const auto texts = logTexts();
        // Entries of earlier rows stay in the log, so this attempt is found by counting back from
        // the end. The size is unsigned: with fewer than three entries, size() - 3 would wrap
        // around to a huge index.
        ASSERT_GE(texts.size(), 3u);
        EXPECT_EQ(texts[texts.size() - 3], "Opened : COM1:");
        EXPECT_EQ(texts[texts.size() - 2], c.text);
        EXPECT_EQ(texts.back(), "scripted failure") << "the opener's reason is the system message";
        // The stored failure is the step's text and the system message joined by one space, as in
        // "COM1: port can not be opened. scripted failure".
        EXPECT_EQ(channels.ChannelOpenFailure(), std::string(c.text) + " scripted failure");
        // A channel left behind by a failed opening would carry over into the next row, so the
        // test stops here instead of going on.
        ASSERT_FALSE(channels.CloseChannel(kPort)) << c.text;
    }
}

TEST_F(ChannelTest, SystemMessageIsCutTo250Characters) {
    opener.failAt = OpenStep::Open;
    // The cut counts characters, not bytes: 240 x and ten ğ make 250. In UTF-8 each ğ takes two
    // bytes, so the expected text is 260 bytes long, and a cut at 250 bytes would keep only five
    // of them.
    opener.failReason = std::string(240, 'x') + "ğğğğğğğğğğğğğğğğğğğğ";
    EXPECT_FALSE(channels.OpenChannel(kPort, 4));
    EXPECT_EQ(logTexts().back(), std::string(240, 'x') + "ğğğğğğğğğğ");
}

// No failing step is set here: the index passes as rate 0 down to the opener, and the refusal
// comes from that rate.
TEST_F(ChannelTest, BaudIndexesFiveToSevenNameRateZeroAndFailAtSettingThePortState) {
    for (int index : {5, 6, 7}) {
        EXPECT_FALSE(channels.OpenChannel(kPort, index)) << index;
        EXPECT_EQ(opener.lastBaud, 0u) << "the port is opened first, then refuses the rate";
        const auto texts = logTexts();
        EXPECT_EQ(texts[texts.size() - 2], "COM1: can not set port state.") << index;
    }
}

TEST_F(ChannelTest, BaudIndexesZeroToFourOpenAtTheTablesRates) {
    const std::uint32_t rates[] = {9600, 19200, 38400, 57600, 115200};
    for (int index = 0; index < 5; ++index) {
        // The port is not closed between passes; opening it again closes the channel of the pass
        // before.
        EXPECT_TRUE(channels.OpenChannel(kPort, index));
        EXPECT_EQ(opener.lastBaud, rates[index]);
        EXPECT_EQ(opener.lastDevice, "/dev/scripted");
    }
}

TEST_F(ChannelTest, ClosingAChannelThatNeverSentLogsOnlyTheElapsedTime) {
    openChannel();
    // The advance is 3723 seconds, which the report splits into 01:02:03. With no attempts made,
    // the report leaves out the percentages altogether.
    clock.advance(1h + 2min + 3s);
    EXPECT_TRUE(channels.CloseChannel(kPort));
    EXPECT_EQ(logTexts().back(), "Shutdown report : Time=(01:02:03)");
    EXPECT_FALSE(channels.CloseChannel(kPort)) << "the slot is empty now";
}

TEST_F(ChannelTest, ShutdownReportGivesErrorAndLossPercentagesOfAllAttempts) {
    openChannel();
    // 200 attempts: two requests lost (3 failed attempts each), four answered at the second attempt,
    // 186 answered at once; 10 failed attempts in all.
    std::deque<std::optional<Bytes>> perWrite;
    const Bytes answer = wireAnswerFrame(5, 0);
    for (int i = 0; i < 2; ++i) perWrite.insert(perWrite.end(), 3, std::nullopt);
    for (int i = 0; i < 4; ++i) {
        perWrite.push_back(std::nullopt);
        perWrite.push_back(answer);
    }
    // Each entry answers one write, in order, and nullopt is a write without an answer. That makes
    // 2 * 3 + 4 * 2 + 186 = 200 entries, of which 6 + 4 = 10 are failures.
    perWrite.insert(perWrite.end(), 186, answer);
    script.answerWrites(perWrite);
    const Bytes poll = {70};
    int answered = 0;
    // Each result counts as 0 or 1, so of the 192 requests only the two that fail three times in a
    // row are missing from the sum.
    for (int request = 0; request < 2 + 4 + 186; ++request) answered += channels.ChannelTransact(kPort, 5, poll);
    EXPECT_EQ(answered, 190);

    const ChannelStatisticsSummary s = summary();
    EXPECT_EQ(s.totalSent, 200u);
    EXPECT_EQ(s.totalErrors, 10u);
    EXPECT_EQ(s.totalLost, 2u);
    // Address 5 is the only one spoken to, so its own counters must equal the totals of the
    // channel.
    const ChannelAddressCounters c = countersOf(5);
    EXPECT_EQ(c.sent, 200u);
    EXPECT_EQ(c.errors, 10u);
    EXPECT_EQ(c.lost, 2u);

    EXPECT_TRUE(channels.CloseChannel(kPort));
    const std::string report = logTexts().back();
    EXPECT_TRUE(report.starts_with("Shutdown report : Time=(00:00:")) << report;
    // Both percentages are taken of the 200 attempts, not of the 192 requests: 10 / 200 gives 5.00
    // and 2 / 200 gives 1.00.
    EXPECT_TRUE(report.ends_with(") Error%=(5.00) Lost%=(1.00)")) << report;
}

TEST_F(ChannelTest, ReopeningAPortClosesTheChannelAlreadyOnIt) {
    openChannel();
    openChannel();
    const auto texts = logTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Opened : COM1:");
    // The old channel reports its end before the new opening is logged.
    EXPECT_EQ(texts[1], "Shutdown report : Time=(00:00:00)");
    EXPECT_EQ(texts[2], "Opened : COM1:");
}

TEST_F(ChannelTest, PortsOutside0To31AndEmptySlotsAreRefusedByEveryOperation) {
    openChannel();
    const Bytes poll = {70};
    const Bytes flash = {1, 2, 3};
    // -1 and 32 lie just outside the range, while 2 is a valid number with no channel open on it.
    for (int port : {-1, 32, 2}) {
        SCOPED_TRACE(port);
        std::string hw, sw;
        ChannelStatusBlock block;
        ChannelStatisticsSummary summary;
        ChannelAddressStatistics perAddress{};
        DateTimeValue time = 0;
        std::array<std::uint8_t, 8> nvram{};
        std::vector<std::uint8_t> image(kFileBufferSize);
        std::uint32_t end = 0;
        bool finished = false;
        // Port 2 is not refused for its number, so trying to open it would log an entry and upset
        // the count at the end of the test.
        if (port != 2) {
            EXPECT_FALSE(channels.OpenChannel(port, 4));
        }
        EXPECT_FALSE(channels.CloseChannel(port));
        EXPECT_FALSE(channels.ChannelStatistics(port, summary, perAddress));
        EXPECT_FALSE(channels.ChannelTransact(port, 5, poll));
        // Operations that return a status code answer 99 here, and the yes-or-no ones answer
        // false.
        EXPECT_EQ(channels.ChannelReadIdentity(port, 5, hw, sw), 99);
        EXPECT_EQ(channels.ChannelPoll(port, 5, block), 99);
        EXPECT_EQ(channels.ChannelReadClock(port, 5, time), 99);
        EXPECT_FALSE(channels.ChannelReadNvram(port, 5, nvram));
        EXPECT_FALSE(channels.ChannelPing(port, 5));
        EXPECT_FALSE(channels.ChannelWriteFlash(port, 5, 0, flash));
        EXPECT_FALSE(channels.ChannelPrepareBios50(port, 5, end, image));
        EXPECT_FALSE(channels.ChannelSendBiosBlock50(port, 5, finished, image, 61442));
        EXPECT_EQ(channels.ChannelLastStatusCode(port), 99);
    }
    EXPECT_TRUE(script.written().empty());
    EXPECT_EQ(logTexts().size(), 1u) << "only the opening of COM 1 was logged";
}

TEST_F(ChannelTest, AddressesOutside1To255AreRefusedWithoutSending) {
    openChannel();
    std::string hw, sw;
    ChannelStatusBlock block;
    // 0 and 256 are the nearest values outside the range. The channel is open here, so code 99
    // also stands for a refused address, not only for a closed channel.
    for (int address : {0, 256, -1}) {
        EXPECT_EQ(channels.ChannelReadIdentity(kPort, address, hw, sw), 99) << address;
        EXPECT_EQ(channels.ChannelPoll(kPort, address, block), 99) << address;
        EXPECT_FALSE(channels.ChannelRestart(kPort, address)) << address;
    }
    EXPECT_FALSE(channels.ChannelTransact(kPort, 0, Bytes{70}));
    EXPECT_TRUE(script.written().empty());
    EXPECT_EQ(summary().totalSent, 0u) << "a refused request is no attempt";
}

TEST(ChannelStatusText, FollowsItsTableAndNamesEveryOtherCodeUndetermined) {
    struct Case { int code; const char* text; };
    // The last row holds codes without a text of their own: 6 is a gap between 5 and 7, 15 comes
    // right after 14, and -1 is negative.
    const Case cases[] = {
        {0, "ZET Bağlantısı Çalışıyor."},  {1, "ZET'ye Bios Yüklenmeli !"}, {2, "ZET Parametre Hatalı !"},
        {3, "ZET Flash/EEprom Hatası !"},   {4, "ZET Tanımsız Komut !"},     {5, "ZET Gerçeklenemez İşlem !"},
        {7, "ZET NVRam Yazma Hatası !"},    {14, "ZET Bağlantısı Kopuk !"},   {90, "ZET Sıfırlanıyor..."},
        {94, "Kimlik Uyumsuz !"},           {95, "Parametreler uyumsuz !"},   {96, "ZET ITF Uyumsuz !"},
        {97, "ZET ID okunamadı !"},         {98, "ZET Model/Bios Uyumsuz !"}, {99, "Kanal Açık Değil !"},
        {6, "ZET Durumu Belirlenemedi !"},  {15, "ZET Durumu Belirlenemedi !"}, {-1, "ZET Durumu Belirlenemedi !"},
    };
    for (const Case& c : cases) EXPECT_EQ(ZET50LowLevel::ChannelStatusText(c.code), c.text) << c.code;
}

// English of our own for the texts given in Turkish only.
TEST(ChannelStatusText, HasEnglishOfItsOwn) {
    struct Case { int code; const char* text; };
    const Case cases[] = {
        {0, "ZET Connection Working."}, {1, "ZET Needs a Bios Load !"}, {93, "Port Connection Lost !"},
        {99, "Channel Not Open !"},     {6, "ZET Status Undetermined !"},
    };
    // The second argument picks the language: 1 gives English, and leaving it out gives Turkish.
    for (const Case& c : cases) EXPECT_EQ(ZET50LowLevel::ChannelStatusText(c.code, 1), c.text) << c.code;
}

TEST(ChannelPercentText, HasTwoDecimalsAPointAndZeroWithoutAttempts) {
    EXPECT_EQ(ChannelPercentText(5, 200), "2.50");
    EXPECT_EQ(ChannelPercentText(1, 3), "33.33");
    // Zero attempts must give a plain zero instead of a division by zero.
    EXPECT_EQ(ChannelPercentText(0, 0), "0.00");
    EXPECT_EQ(ChannelPercentText(7, 7), "100.00");
}

}  // namespace
}  // namespace zet::test
