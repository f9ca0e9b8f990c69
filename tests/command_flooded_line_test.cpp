// A line whose input never stops (a server or device that floods it): the exchange reads away at most
// what a serial driver holds, or for at most the longest answer's time on the wire, then gives up with
// result 176 and sends nothing, now and until the port is opened again. What a late answer and some
// noise leave is still read away and the request goes out. Virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/command/ZET.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using namespace std::chrono_literals;

// How the line's input comes.
enum class FloodKind {
    Unpaced,     // without end and faster than it is read: there is always more queued
    WirePaced,   // without end, each byte in its wire time at 115,200 bit/s (reading takes that time)
    OnceStale,   // 4 KiB waiting once (a late answer and noise), then silence
};

// What the flooding line did, kept by the test while the command interface owns the line.
struct FloodState {
    FloodKind kind = FloodKind::Unpaced;
    // The flood ends after this many bytes, so that an exchange that reads on without end still ends
    // (and fails the test) instead of hanging it.
    std::size_t endsAfter = 1 << 20;
    std::size_t given = 0;
    std::size_t written = 0;
    int opens = 0;
};

class FloodingLine final : public SerialLine {
public:
    FloodingLine(FloodState& state, VirtualClock& clock) : s_(state), clock_(clock) {}
    std::size_t write(std::span<const std::uint8_t> bytes) override {
        ++s_.written;
        return bytes.size();
    }
    std::size_t queued() override {
        if (s_.given >= s_.endsAfter) return 0;
        switch (s_.kind) {
        case FloodKind::Unpaced: return 1024;
        case FloodKind::WirePaced: return 1;
        case FloodKind::OnceStale: return s_.given < 4096 ? 4096 - s_.given : 0;
        }
        return 0;
    }
    bool waitReadable(Clock::time_point deadline) override {
        if (queued() > 0) return true;
        clock_.sleepUntil(deadline);
        return false;
    }
    std::optional<std::size_t> read(std::span<std::uint8_t> into) override {
        const std::size_t n = std::min(into.size(), queued());
        std::fill_n(into.begin(), n, std::uint8_t{0x55});
        s_.given += n;
        // A byte at the wire's pace: the next one comes 10 bits at 115,200 bit/s later.
        if (s_.kind == FloodKind::WirePaced) clock_.advance(std::chrono::nanoseconds(86'806) * n);
        return n;
    }
    void flushInput() override {}
    bool lost() const override { return false; }

private:
    FloodState& s_;
    VirtualClock& clock_;
};

class FloodingOpener final : public SerialOpener {
public:
    FloodingOpener(FloodState& state, VirtualClock& clock) : s_(state), clock_(clock) {}
    OpenResult open(const std::string&, std::uint32_t) override {
        ++s_.opens;
        OpenResult r;
        r.line = std::make_unique<FloodingLine>(s_, clock_);
        return r;
    }

private:
    FloodState& s_;
    VirtualClock& clock_;
};

class FloodedLineTest : public ::testing::Test {
protected:
    FloodedLineTest() {
        g.portMap.set(1, "/dev/flooded");
        g.comPortNumber = 1;
        g.baudIndex = kBaudIndex115200;
    }

    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    FloodState state;
    FloodingOpener opener{state, clock};
    ZET zet{g, opener};
};

TEST_F(FloodedLineTest, AnExchangeGivesUpOnInputThatNeverStopsAndSendsNothing) {
    struct Row {
        FloodKind kind;
        const char* what;
        std::size_t mostRead;
        Clock::duration mostTime;
    };
    // The longest answer, every byte doubled, takes 46 ms at 115,200 bit/s.
    const Row rows[] = {
        {FloodKind::Unpaced, "faster than it is read", 4096 + 1024, 1ms},
        {FloodKind::WirePaced, "at the wire's pace", 600, 60ms},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        state = FloodState{r.kind};
        ASSERT_EQ(zet.OpenPort(1, kBaudIndex115200), 0);
        const auto start = clock.now();
        EXPECT_EQ(zet.Transact(5, std::vector<std::uint8_t>{70}), kResultLineFlooded);
        EXPECT_EQ(state.written, 0u) << "no request into a flooded line";
        EXPECT_LE(state.given, r.mostRead);
        EXPECT_LE(clock.now() - start, r.mostTime);
        EXPECT_TRUE(zet.lineFlooded());
        EXPECT_TRUE(zet.lineGone());
        EXPECT_FALSE(zet.lineLost());
        EXPECT_EQ(ResultText(g, zet.lastResult()), "Hat Taşıyor (Gelen Veri Hiç Durmuyor)");
    }
}

TEST_F(FloodedLineTest, AFloodedPortSendsNothingUntilItIsOpenedAgain) {
    ASSERT_EQ(zet.PreparePort(), 0);
    ASSERT_EQ(zet.ReadIdentity(5), kResultLineFlooded);
    const std::size_t given = state.given;
    const auto at = clock.now();
    EXPECT_EQ(zet.PingTerminal(5), kResultLineFlooded);
    EXPECT_EQ(state.given, given) << "nothing more is read";
    EXPECT_EQ(clock.now(), at) << "nor waited for";
    EXPECT_EQ(state.written, 0u);
    EXPECT_EQ(LineFloodedText(g, 1), "COM 1 (/dev/flooded): Hat Taşıyor (Gelen Veri Hiç Durmuyor)");

    // The next operation opens the port again; with the flood over, the request goes out.
    state.endsAfter = state.given;
    ASSERT_EQ(zet.PreparePort(), 0);
    EXPECT_EQ(state.opens, 2);
    EXPECT_FALSE(zet.lineFlooded());
    EXPECT_EQ(zet.PingTerminal(5), kResultNoAnswer);
    EXPECT_EQ(state.written, 1u);
}

TEST_F(FloodedLineTest, WhatADriverHoldsIsStillReadAwayAndTheRequestGoesOut) {
    state.kind = FloodKind::OnceStale;
    ASSERT_EQ(zet.PreparePort(), 0);
    EXPECT_EQ(zet.PingTerminal(5), kResultNoAnswer);
    EXPECT_EQ(state.given, 4096u);
    EXPECT_EQ(state.written, 1u);
    EXPECT_FALSE(zet.lineGone());
}

}  // namespace
}  // namespace zet
