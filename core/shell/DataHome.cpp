#include "core/shell/DataHome.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace zet {

namespace {

constexpr const char* kAppFolder = "ZETTools";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::filesystem::path homeFolder() {
    const std::string home = environment("HOME");
    if (!home.empty()) return home;
    // Services started without HOME still have a passwd entry.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
        return found->pw_dir;
    }
    return std::filesystem::current_path();
}

// An XDG base folder, or the default below home when the variable is unset, empty or relative:
// the XDG rules say relative values are invalid and must be ignored.
std::filesystem::path xdgFolder(const char* variable, const char* defaultBelowHome) {
    const std::filesystem::path value = environment(variable);
    if (value.is_absolute()) return value;
    return homeFolder() / defaultBelowHome;
}

// Creates `folder` and the parents it lacks, each open to its owner alone (0700): the logs below hold
// keypad entries and serial data. Folders that exist already keep their modes.
std::error_code createPrivateFolders(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return {};
    const std::filesystem::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder) {
        if (const std::error_code parentError = createPrivateFolders(parent)) return parentError;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {errno, std::generic_category()};
    if (!std::filesystem::is_directory(folder, ec)) return std::make_error_code(std::errc::not_a_directory);
    return {};
}

}  // namespace

DataHome DataHome::inFolder(const std::filesystem::path& dir) { return DataHome{dir, dir}; }

DataHome DataHome::fromEnvironment() {
    const std::string oneFolder = environment("ZETTOOLS_HOME");
    if (!oneFolder.empty()) return inFolder(oneFolder);
    return DataHome{xdgFolder("XDG_CONFIG_HOME", ".config") / kAppFolder,
                    xdgFolder("XDG_STATE_HOME", ".local/state") / kAppFolder};
}

std::string DataHome::createFolders() const {
    for (const auto& folder : {configDir, stateDir, channelLog().parent_path()}) {
        if (const std::error_code ec = createPrivateFolders(folder)) return "Cannot create the folder " + folder.string() + ": " + ec.message();
    }
    return {};
}

}  // namespace zet
