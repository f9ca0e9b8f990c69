#pragma once
// A low-level channel on COM 1 over a scripted line on a virtual clock, and readers for what it wrote:
// the channel log's lines and the requests it sent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/protocol/Frame.h"
#include "core/channel/ZET50LowLevel.h"
#include "core/shell/CodePage1254.h"
#include "support/ScriptedLine.h"
#include "support/TestSupport.h"

namespace zet::test {

using Bytes = std::vector<std::uint8_t>;

constexpr int kPort = 1;

// An answer as a terminal puts it on the wire.
inline Bytes wireAnswerFrame(std::uint8_t address, std::uint8_t status, const Bytes& data = {}) {
    return stuffFrame(buildAnswerFrame(address, status, nullptr, data));
}

// The identity answer (tag 32) of a terminal whose hardware identity is `hardware`.
inline Bytes identityAnswer(std::uint8_t address, const std::string& hardware, const std::string& software = "BIOS    5.41") {
    Bytes data = {32};
    std::string hw = hardware, sw = software;
    hw.resize(20, ' ');
    sw.resize(20, ' ');
    data.insert(data.end(), hw.begin(), hw.end());
    data.insert(data.end(), sw.begin(), sw.end());
    return wireAnswerFrame(address, 0, data);
}

class ChannelTest : public ::testing::Test {
protected:
    ChannelTest() {
        g.home.createFolders();
        g.portMap.set(kPort, "/dev/scripted");
    }

    void openChannel() { ASSERT_TRUE(channels.OpenChannel(kPort, 4)); }

    // Every line of the channel log, time stamps included.
    std::vector<std::string> logLines() const {
        const std::string text = utf8FromCp1254(readFileBytes(g.home.channelLog()));
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find("\r\n", start);
            if (end == std::string::npos) break;
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }
    // The log's lines with the time stamp of stamped lines taken off.
    std::vector<std::string> logTexts() const {
        std::vector<std::string> texts;
        for (const std::string& line : logLines()) {
            const std::size_t arrow = line.find(" -> ");
            texts.push_back(arrow == std::string::npos ? line : line.substr(arrow + 4));
        }
        return texts;
    }
    bool logHas(const std::string& text) const {
        for (const std::string& t : logTexts())
            if (t == text) return true;
        return false;
    }

    // The data (command first) of the request the channel wrote last.
    Bytes lastRequest() const {
        if (script.written().empty()) return {};
        RequestFrameReader reader;
        for (std::uint8_t b : script.written().back())
            if (auto r = reader.feed(b)) return r->data;
        return {};
    }

    ChannelAddressCounters countersOf(std::uint8_t address) const {
        ChannelStatisticsSummary summary;
        ChannelAddressStatistics perAddress{};
        channels.ChannelStatistics(kPort, summary, perAddress);
        return perAddress[address - 1u];
    }
    ChannelStatisticsSummary summary() const {
        ChannelStatisticsSummary summary;
        ChannelAddressStatistics perAddress{};
        channels.ChannelStatistics(kPort, summary, perAddress);
        return summary;
    }

    TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    ScriptedLine script{clock};
    ScriptedOpener opener{script};
    ZET50LowLevel channels{g, opener};
};

}  // namespace zet::test
