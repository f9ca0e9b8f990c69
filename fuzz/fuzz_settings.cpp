// The settings file as anything may have left it: loading gives six lines with the fixed header, and
// what was loaded once is saved and loaded back unchanged.

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "core/shell/ProjectGlobals.h"
#include "fuzz/FuzzHome.h"

using namespace zet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static VirtualClock clock;
    static ProjectGlobals g(fuzz::fuzzHome(), clock);
    {
        std::ofstream out(g.home.settingsFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    LoadSettings(g);
    if (g.SettingsList.size() != kSettingsLineCount || g.SettingsList[kSettingsHeader] != "ZETTools") std::abort();

    // The first save may normalise what the file held (line ends, characters outside code page 1254);
    // from then on a save and a load must give back the same lines.
    SaveSettings(g);
    LoadSettings(g);
    const std::vector<std::string> saved = g.SettingsList;
    SaveSettings(g);
    LoadSettings(g);
    if (g.SettingsList != saved) std::abort();
    return 0;
}
