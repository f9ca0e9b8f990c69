#pragma once
// The config file (zettools.conf in the config folder): start-up choices that are not in the settings list.
//
//   # a "#" at the start of a line or after a blank begins a comment, to the end of the line
//   lang = en              (tr or en: the language the program starts in)
//   COM1 = /dev/ttyUSB0    (which device a COM number is; COM1..COM9)
//   exchange-head-start-ms = 10   (wait this long after a request before reading the answer; 0 default)
//   remote-access-code = 81930518 (the eight digits that open a terminal's parameter screen from the
//                                  remote-access page; this default when absent; never logged or shown)

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zet {

struct Config {
    std::optional<std::uint8_t> languageIndex;   // 0 Turkish, 1 English
    std::map<int, std::string> ports;            // COM number -> device path
    std::optional<int> exchangeHeadStartMs;      // the command interface's head start before reading
    std::optional<std::string> remoteAccessCode; // the terminals' parameter-screen access code
    std::optional<std::string> defaultTerminalPassword; // what the production tests give a new terminal
    std::vector<std::string> errors;             // "zettools.conf line 3: ..." for each line that was not understood
};

// The longest head start the config file may ask for: longer would eat the answer window.
constexpr int kMaxExchangeHeadStartMs = 50;

// The parameter-screen access code the terminals are made with, and its form: eight decimal digits.
inline constexpr const char* kDefaultRemoteAccessCode = "81930518";
constexpr std::size_t kRemoteAccessCodeDigits = 8;
bool isRemoteAccessCode(const std::string& text);

// The password a newly built terminal gets from the production tests (written into its flash sector 0),
// and its form: three decimal digits.
inline constexpr const char* kDefaultTerminalPassword = "123";
constexpr std::size_t kTerminalPasswordDigits = 3;
bool isDefaultTerminalPassword(const std::string& text);

// Reads the config file. A missing file is an empty config; a line that cannot be understood is
// reported in `errors` and skipped, the rest still applies. A UTF-8 byte order mark at the start is
// skipped; what an error repeats of the file has its control characters escaped (escapeControls).
Config loadConfig(const std::filesystem::path& file);
Config parseConfig(const std::string& text, const std::string& fileName);

// The config file chooses the devices and holds the terminals' codes: a warning when someone other than
// `user` (the program's user id) can change it, because it is group- or world-writable or owned by
// another user (root, who can change any file, is not counted); empty when only `user` can, or there is
// no such file.
std::string configOpenToOthers(const std::filesystem::path& file, unsigned user);

// "tr" -> 0, "en" -> 1; nullopt otherwise.
std::optional<std::uint8_t> parseLanguage(const std::string& word);

}  // namespace zet
