#pragma once
// The OsdZET test screen: a screen definition (the set-up, two texts and four fields) loaded into the
// OSD unit behind each terminal of the target list, then a counter refreshed on every unit each 5
// seconds: the three colour names and the counter as the field values. The counter is the program's
// own (it goes on where an earlier test left it); the refresh needs no loaded screen.

#include <chrono>
#include <cstdint>
#include <vector>

#include "core/channel/ZET50LowLevel.h"
#include "core/formats/Uosd.h"
#include "core/pages/common/OperationContext.h"
#include "core/shell/UiHooks.h"

namespace zet {

namespace osdtest {
constexpr auto kRefreshPeriod = std::chrono::seconds(5);
// After each block of the screen definition the unit needs this long.
constexpr auto kAfterBlock = std::chrono::milliseconds(100);
// `lblListe` of the test page: 20 addresses a line.
constexpr std::size_t kListPerLine = 20;
}  // namespace osdtest

// The frames the test screen is made of, in order: the set-up, "OSDZET TEST" and "ÇALIŞIYOR" in window
// 2, and the four fields (three colour names and the counter).
std::vector<OsdFrame> osdTestScreenFrames();
// Those frames packed into one screen definition.
std::vector<std::uint8_t> osdTestScreenDefinition();

enum class OsdScreenLoad {
    Loaded,
    BuildFailed,  // "Ekran Oluşturma Hatası [11]... ": the definition yields no frame
    SendFailed,   // "Ekran Yükleme Hatası [12]... ": the terminal did not take a frame
};

class OsdTestRun {
public:
    explicit OsdTestRun(const OperationContext& ctx) : channels_(ctx.channels), g_(ctx.g), ui_(ctx.ui) {}

    // The test screen into the unit behind `address`: the definition's 0x71 frames, each after the
    // unit's pause and followed by 100 ms. The first failure is shown in a plain message and ends it.
    OsdScreenLoad loadScreen(std::uint8_t address);
    // loadScreen for every address in turn (the window gets its turn between them, and Stop ends the
    // list there); the outcomes in list order.
    std::vector<OsdScreenLoad> loadScreens(const std::vector<std::uint8_t>& addresses);

    // One refresh: the counter one up, then its field values to every address (whatever each terminal
    // answers). Returns for each address whether its terminal took the frame.
    std::vector<bool> refresh(const std::vector<std::uint8_t>& addresses);
    std::int64_t counter() const { return g_.osdTestCounter; }

private:
    ZET50LowLevel& channels_;
    ProjectGlobals& g_;
    UiHooks& ui_;
};

}  // namespace zet
