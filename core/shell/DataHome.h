#pragma once
// Where the program keeps its files on this machine.
//   settings (ZETTools.ini) and the config file: $XDG_CONFIG_HOME/ZETTools/ (~/.config/ZETTools/)
//   operation log (ZETTools.log), channel log (Velka/ZET.log) and the desktop program's state file
//   (zettools.state): $XDG_STATE_HOME/ZETTools/ (~/.local/state/ZETTools/)
// ZETTOOLS_HOME=DIR puts all of them in DIR (DIR/ZETTools.ini, DIR/ZETTools.log, DIR/Velka/ZET.log, ...).

#include <filesystem>
#include <string>

namespace zet {

struct DataHome {
    std::filesystem::path configDir;
    std::filesystem::path stateDir;

    static DataHome fromEnvironment();
    static DataHome inFolder(const std::filesystem::path& dir);

    std::filesystem::path settingsFile() const { return configDir / "ZETTools.ini"; }
    std::filesystem::path configFile() const { return configDir / "zettools.conf"; }
    std::filesystem::path operationLog() const { return stateDir / "ZETTools.log"; }
    std::filesystem::path channelLog() const { return stateDir / "Velka" / "ZET.log"; }
    std::filesystem::path desktopStateFile() const { return stateDir / "zettools.state"; }

    // Creates the folders that are missing (and their missing parents) open to their owner alone, 0700;
    // existing ones keep their modes. Returns an error text naming the folder that could not be made, or empty.
    std::string createFolders() const;
};

}  // namespace zet
