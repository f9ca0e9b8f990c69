#pragma once
// The command interface on a scripted line: COM 1 open at 115,200 bit/s, framed reading, wait base 75,
// on a virtual clock. Shared by the tests of the exchange itself.

#include <gtest/gtest.h>

#include "core/channel/ZET50LowLevel.h"
#include "core/command/ZET.h"
#include "core/protocol/Frame.h"
#include "support/ScriptedLine.h"
#include "support/TestSupport.h"

namespace zet::test {

// An answer as a terminal puts it on the wire.
inline std::vector<std::uint8_t> answerFrame(std::uint8_t address, std::uint8_t status,
                                             const std::vector<std::uint8_t>& data = {}) {
    return stuffFrame(buildAnswerFrame(address, status, nullptr, data));
}

// The request a written frame carries (command code first), for frames none of whose request bytes is
// a start byte (nothing stuffed).
inline std::vector<std::uint8_t> requestOf(const std::vector<std::uint8_t>& frame) {
    constexpr std::size_t kHeader = 5;  // start byte, address, complement, length, complement
    return std::vector<std::uint8_t>(frame.begin() + kHeader, frame.begin() + kHeader + frame[3]);
}

class ScriptedPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.portMap.set(1, "/dev/scripted");
        ASSERT_EQ(zet.OpenPort(1, kBaudIndex115200), 0);
        g.receiveMode = 1;
        g.waitBase = 75;
    }

    TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    ScriptedLine script{clock};
    ScriptedOpener opener{script};
    ZET zet{g, opener};
    ZET50LowLevel channels{g, opener};  // for the operations' context
};

}  // namespace zet::test
