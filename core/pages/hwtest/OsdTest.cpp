/*
 * Builds the test screen's definition and sends it block by block to the units behind the listed
 * terminals, then sends them new field values on each refresh. loadScreens calls loadScreen per
 * address, which takes its frames from nextScreenBlock. refresh works apart from both and shares
 * only the channel, the port number and the counter kept in ProjectGlobals.
 */
#include "core/pages/hwtest/OsdTest.h"

#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr std::uint8_t kWindow = 2;
const std::array<std::uint8_t, 16> kScreenSetup = {0x3F, 0x00, 0x30, 0x00, 0x0C, 0x00, 0x03, 0x00,
                                                   0x3F, 0x00, 0x3F, 0x00, 0x3F, 0x00, 0x3F, 0x00};

// The members stand in the order osdFieldDefinition takes them after the window; lastOption is
// true only for the final entry of kFields.
struct Field {
    std::uint8_t item, position, size;
    int type;
    bool lastOption;
};
// Three text fields for the colour names, then the number field of the counter.
constexpr Field kFields[] = {{1, 6, 32, 2, false}, {2, 8, 32, 2, false}, {3, 10, 32, 2, false}, {4, 12, 32, 1, true}};

}  // namespace

std::vector<OsdFrame> osdTestScreenFrames() {
    std::vector<OsdFrame> frames = {osdScreenSetup(kScreenSetup), osdText(kWindow, 0, 3, 0, "OSDZET TEST"),
                                    osdText(kWindow, 0, 5, 2, "ÇALIŞIYOR")};
    for (const Field& f : kFields)
        frames.push_back(osdFieldDefinition(kWindow, f.item, f.position, f.size, f.type, f.lastOption));
    return frames;
}

std::vector<std::uint8_t> osdTestScreenDefinition() { return osdScreenDefinition(osdTestScreenFrames()); }

OsdScreenLoad OsdTestRun::loadScreen(std::uint8_t address) {
    const std::vector<std::uint8_t> definition = osdTestScreenDefinition();
    std::uint16_t blockAddress = 0;
    bool last = false;
    // Nothing in this loop changes last or blockAddress except nextScreenBlock. last is tested at
    // the top, so the closing block is still sent before the loop ends.
    while (!last) {
        g_.clock.sleepFor(osd::kScreenBlockPause);
        const auto frame = nextScreenBlock(definition, blockAddress, last);
        if (!frame) {
            ui_.message(DialogKind::Plain, "", g_.text(UDil::sOsdScreenBuildFailed));
            return OsdScreenLoad::BuildFailed;
        }
        if (!channels_.ChannelSendSerialData(g_.comPortNumber, address, *frame)) {
            ui_.message(DialogKind::Plain, "", g_.text(UDil::sOsdScreenLoadFailed));
            return OsdScreenLoad::SendFailed;
        }
        g_.clock.sleepFor(osdtest::kAfterBlock);
    }
    return OsdScreenLoad::Loaded;
}

std::vector<OsdScreenLoad> OsdTestRun::loadScreens(const std::vector<std::uint8_t>& addresses) {
    std::vector<OsdScreenLoad> outcomes;
    for (const std::uint8_t address : addresses) {
        // Stop is seen only between terminals, so the result can be shorter than addresses. A
        // failed load does not end the list.
        if (ui_.stopRequested()) break;
        g_.targetAddress = address;
        outcomes.push_back(loadScreen(address));
        ui_.processEvents();
    }
    return outcomes;
}

std::vector<bool> OsdTestRun::refresh(const std::vector<std::uint8_t>& addresses) {
    // Raised once per call and before the frame is built, so all units get the same number: a
    // counter at 7 sends 8 to each address. It also rises when addresses is empty or no terminal
    // takes the frame.
    ++g_.osdTestCounter;
    const OsdFrame frame = osdFieldValues(osdTestValueList(g_.osdTestCounter));
    std::vector<bool> taken;
    for (const std::uint8_t address : addresses)
        taken.push_back(channels_.ChannelSendSerialData(g_.comPortNumber, address, frame));
    return taken;
}

}  // namespace zet
