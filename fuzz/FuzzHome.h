#pragma once
// One data home for the whole fuzz run, in a fresh temporary folder: the targets that write logs or
// read the settings file need a real folder, and making one per input would cost more than the input.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/shell/DataHome.h"

namespace zet::fuzz {

inline const std::filesystem::path& fuzzFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zetfuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        // libFuzzer ends with exit(), so the folder goes then; a crash leaves it for the post-mortem.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(fuzzFolder(), ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

inline DataHome fuzzHome() {
    DataHome home = DataHome::inFolder(fuzzFolder());
    home.createFolders();
    return home;
}

// The logs grow with every input; they are emptied so a long run does not fill the disk.
inline void clearLogs(const DataHome& home) {
    std::error_code ignored;
    std::filesystem::remove(home.operationLog(), ignored);
    std::filesystem::remove(home.channelLog(), ignored);
}

}  // namespace zet::fuzz
