// The floors of the core, the simulator and the GUI, read from the sources' #include lines: each folder
// includes only the folders below it. The command interface and the low-level channel stand side by side on the
// facts both use (the line's rates, request layouts and answer tags in core/protocol, the FIFO record in
// core/formats), and the simulator stands on those facts alone: a simulator that ran the PC's own
// command code could not catch a fault in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace zet {
namespace {

struct IncludeFloor {
    const char* folder;                  // from the source tree's root
    std::vector<std::string> mayInclude;  // folders, from the root
};

// Every file under `floor.folder` whose quoted #include names a file outside the folders it may
// include, as "core/channel/ZET50Commands.cpp:11 includes core/command/ZET.h".
std::vector<std::string> includesAboveTheFloor(const IncludeFloor& floor) {
    static const std::regex kIncludeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> found;
    const std::filesystem::path root = test::sourceTreePath("");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / floor.folder)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, kIncludeLine)) continue;
            const std::string included = match[1];
            bool allowed = false;
            for (const std::string& folder : floor.mayInclude) allowed = allowed || included.starts_with(folder + "/");
            if (!allowed)
                found.push_back(entry.path().lexically_relative(root).string() + ":" + std::to_string(number) +
                                " includes " + included);
        }
    }
    return found;
}

// The floors, lowest first.
const std::vector<std::string> kLowestFloors = {"core/protocol", "core/serial", "core/shell"};

std::vector<std::string> floorsWith(std::vector<std::string> floors, const std::vector<std::string>& more) {
    floors.insert(floors.end(), more.begin(), more.end());
    return floors;
}

const std::vector<IncludeFloor>& includeFloors() {
    static const std::vector<IncludeFloor> floors = {
        {"core/protocol", {"core/protocol"}},
        {"core/serial", {"core/serial"}},
        {"core/shell", kLowestFloors},
        {"core/formats", floorsWith(kLowestFloors, {"core/formats"})},
        // The two stacks: neither includes the other.
        {"core/command", floorsWith(kLowestFloors, {"core/formats", "core/command"})},
        {"core/channel", floorsWith(kLowestFloors, {"core/formats", "core/channel"})},
        {"core/pages", floorsWith(kLowestFloors, {"core/formats", "core/command", "core/channel", "core/pages"})},
        {"core/app", floorsWith(kLowestFloors, {"core/formats", "core/command", "core/channel", "core/pages", "core/app"})},
        // The simulator: the protocol's facts, never the PC's stacks or operations.
        {"sim", floorsWith(kLowestFloors, {"core/formats", "sim"})},
        // The GUI: the shell the pages build on includes no page (nor the catalogue of the built pages
        // or the screenshot walker, gui/catalog and gui/render, which include the pages).
        {"gui/shell", floorsWith(kLowestFloors, {"core/formats", "core/command", "core/channel", "core/pages", "core/app",
                                                 "gui/shell"})},
        {"gui/pages", floorsWith(kLowestFloors, {"core/formats", "core/command", "core/channel", "core/pages", "core/app",
                                                 "paint", "gui/shell", "gui/pages"})},
    };
    return floors;
}

TEST(IncludeFloors, EachFolderOfTheCoreTheSimulatorAndTheGuiIncludesOnlyTheFloorsBelowIt) {
    for (const IncludeFloor& floor : includeFloors()) {
        for (const std::string& found : includesAboveTheFloor(floor)) ADD_FAILURE() << found;
    }
}

TEST(IncludeFloors, EveryFolderOfTheCoreHasItsFloor) {
    for (const auto& entry : std::filesystem::directory_iterator(test::sourceTreePath("core"))) {
        if (!entry.is_directory()) continue;
        const std::string folder = "core/" + entry.path().filename().string();
        bool listed = false;
        for (const IncludeFloor& floor : includeFloors()) listed = listed || folder == floor.folder;
        EXPECT_TRUE(listed) << folder << " has no row in includeFloors()";
    }
}

}  // namespace
}  // namespace zet
