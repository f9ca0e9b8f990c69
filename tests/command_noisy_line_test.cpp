// The framed reader on a noisy line: noise before an answer and frames abandoned by a new start byte
// must not cost the answer that follows them.

#include <gtest/gtest.h>

#include "core/command/ZET.h"
#include "core/protocol/Frame.h"
#include "sim/SimSerialLine.h"
#include "support/ScriptedLine.h"
#include "support/ScriptedPort.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using test::Delivery;
using Bytes = std::vector<std::uint8_t>;

Bytes concat(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

using NoisyAnswerTest = test::ScriptedPortTest;

// What comes on the line before the answer's own start byte.
struct Noise {
    const char* name;
    Bytes bytes;
};
const Noise kNoises[] = {
    {"stray bytes", {0x00, 0x55}},
    {"stray bytes and a false start", {0x00, 0x55, 0xAA, 0x00, 0x55}},
    {"a frame cut short in its data part", {0xAA, 0x05, 0xFA, 0x80, 0x7F, 0x20, 0xDF, 0x01, 0x02}},
    {"a frame cut short after its extra byte", {0xAA, 0x05, 0xFA, 0xC0, 0x3F, 0x07}},
    {"a frame of another terminal cut short", {0xAA, 0x06, 0xF9, 0x80}},
    {"a false start with a doubled start byte", {0xAA, 0x01, 0xAA, 0xAA}},
};

TEST_F(NoisyAnswerTest, AnswerAfterNoiseOrAnAbandonedFrameDecodesAsItself) {
    // A data part (its check value must be taken over the new frame alone) and a header-only answer
    // (its layout must not be the abandoned frame's).
    const Bytes counters = {5, 0x2A, 0, 0, 0};
    const Bytes withData = stuffFrame(buildAnswerFrame(5, 0, nullptr, counters));
    const Bytes headerOnly = stuffFrame(buildAnswerFrame(5, 0, nullptr, {}));
    for (const Noise& noise : kNoises) {
        for (Delivery how : {Delivery::Whole, Delivery::Split, Delivery::OneByOne}) {
            const std::string where = std::string(noise.name) + ", delivery " + std::to_string(static_cast<int>(how));
            g.result.counter1 = 0;
            script.answerNext(concat(noise.bytes, withData), how);
            EXPECT_EQ(zet.Transact(5, Bytes{70}), kResultOk) << where;
            EXPECT_EQ(g.result.counter1, 0x2A) << where;

            script.answerNext(concat(noise.bytes, headerOnly), how);
            EXPECT_EQ(zet.Transact(5, Bytes{70}), kResultOk) << where << ", header only";
        }
    }
}

TEST_F(NoisyAnswerTest, NoiseAloneIsStillAnAnswerWithoutAStart) {
    script.answerNext({0x00, 0x55}, Delivery::OneByOne);
    EXPECT_EQ(zet.Transact(5, Bytes{70}), kResultNoStart);
}

TEST(NoisyLine, IdentifySucceedsDespiteStrayBytesBeforeEveryAnswer) {
    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    sim::SimLine line;
    sim::SimOpener opener{line, clock};
    ZET zet{g, opener};
    g.portMap.set(1, sim::kSimulatedDevice);
    g.receiveMode = 1;
    ASSERT_EQ(zet.OpenPort(1, kBaudIndex115200), 0);

    for (const Noise& noise : kNoises) {
        sim::Faults faults;
        faults.strayBytesRate = 1;
        faults.strayBytes = noise.bytes;
        const std::uint8_t address = static_cast<std::uint8_t>(line.terminals().size() + 1);
        line.add(sim::defaultTerminal(sim::Model::Zet50, address, 115200), faults);
        int succeeded = 0;
        for (int run = 0; run < 40; ++run) succeeded += zet.ReadIdentity(address) == kResultOk;
        EXPECT_EQ(succeeded, 40) << noise.name;
    }
}

}  // namespace
}  // namespace zet
